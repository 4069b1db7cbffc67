// Replays in the page, in Debian's headless Chromium: replays recorded by the desktop
// program play back in the page and check identical there (opened from a file and
// dropped on the page); one changed by a key diverges and the page says where; the page's
// own run, downloaded midway through a game, checks identical in the page and, where a
// desktop build is at hand, in the desktop program.
//   node replay_test.mjs URL [DESKTOP_PROGRAM]
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {launchChromium, sleep} from './chromium.mjs';
import {gameSteps, keyboardOf} from './game_steps.mjs';

const [url, desktop] = process.argv.slice(2);
const fixtures = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../replays');
const browser = await launchChromium();
let failed = false;
const fail = (what) => { console.log('FAIL: ' + what); failed = true; };
const steps = gameSteps(fail);

const page = await browser.newPage();
page.on('pageerror', error => fail('the page: ' + error.message));
await page.setViewport({width: 1400, height: 1050});
await page.goto(url);
const keys = keyboardOf(page);

// The line under the picture made empty before a replay is handed to the page, so that
// only the verdict on that replay fills it again.
const clearVerdict = () => page.evaluate(() => Module.vexelReplays.say(''));
// What the line under the picture says once the replay is over (or what it says after
// `seconds`).
const verdict = async (seconds = 60) => {
  const said = () => page.evaluate(() => [document.getElementById('status').textContent,
                                          document.getElementById('status').className]);
  for (const end = Date.now() + seconds * 1000; Date.now() < end; await sleep(200)) {
    const [text, kind] = await said();
    if (kind !== '') return {text, kind};
  }
  return {text: (await said())[0], kind: 'none'};
};
const dropOnPage = (name, bytes) => clearVerdict().then(() => page.evaluate((name, bytes) => {
  const transfer = new DataTransfer();
  transfer.items.add(new File([new Uint8Array(bytes)], name));
  document.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
}, name, Array.from(bytes)));
const openInPage = (file) => clearVerdict().then(() => page.$('#open-replay')).then(input => input.uploadFile(file));

await page.select('#replay-speed', '8');
// Each recorded fixture through the file chooser, while the page's own game runs.
for (const name of fs.readdirSync(fixtures).filter(name => name.endsWith('.rpl')).sort()) {
  if (!await steps.waitFor(page, 66, 92, 'FF0000', `the splash before ${name}`, 20)) break;
  await openInPage(path.join(fixtures, name));
  const {text, kind} = await verdict();
  const desktopSays = desktop ? execFileSync(desktop, ['--check', path.join(fixtures, name)],
                                             {cwd: path.join(path.dirname(desktop), 'run')}).toString() : '';
  console.log(`${name} in the page: ${text}`);
  if (kind !== 'identical' || !/identical: \d+ games?, \d+ passes/.test(text)) fail(`${name} did not check identical in the page`);
  if (desktop && text !== `${name}: ${desktopSays.trim().split('\n').join(' \u00b7 ')}`)
    fail(`the page says otherwise than the desktop's check: ${JSON.stringify(desktopSays)}`);
}

// A desktop recording with one key changed, dropped on the page: it diverges, and the
// page says at which pass.
const recorded = fs.readFileSync(path.join(fixtures, 'game_to_end.rpl'));
const changed = Buffer.from(recorded);
const enter = changed.indexOf(Buffer.from([0x0d, 0x1c]));  // START NEW GAME's Enter...
changed.set([0x00, 0x50], enter);                          // ...made Down
let sum = 0xcbf29ce484222325n;                                 // and the check sum made again (FNV-1a)
for (const byte of changed.subarray(0, changed.length - 8)) sum = ((sum ^ BigInt(byte)) * 0x100000001b3n) & 0xffffffffffffffffn;
changed.writeBigUInt64LE(sum, changed.length - 8);
await dropOnPage('changed.rpl', changed);
const diverged = await verdict();
console.log(`a changed recording dropped on the page: ${diverged.text}`);
if (diverged.kind !== 'diverged' || !/^changed\.rpl: .*diverged at pass \d+: /.test(diverged.text))
  fail('a changed recording did not diverge');
// No replay at all, dropped: refused with the reason, and the game goes on.
await dropOnPage('notes.txt', Buffer.from('not a replay'));
const refused = await verdict(10);
console.log(`a file that is no replay: ${refused.text}`);
if (refused.kind !== 'diverged' || !refused.text.startsWith('cannot play: notes.txt: ')) fail('a file that is no replay was not refused');

// The page's own run: into a game, a few moves, then "Download this run" during play.
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vexel-download-'));
const session = await page.createCDPSession();
await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: folder});
if (await steps.openToStartMenu(page, keys)) {
  await keys.press('Enter'); await sleep(400); await keys.press(' '); await sleep(1500);
  for (const move of ['ArrowLeft', 'ArrowLeft', 'ArrowUp', 'ArrowDown', 'ArrowRight']) { await keys.press(move); await sleep(300); }
  await page.click('#keep-run');
  let file = null;
  for (let i = 0; i < 50 && !file; ++i, await sleep(100))
    file = fs.readdirSync(folder).find(name => /^vexel-\d{8}-\d{6}\.rpl$/.test(name));
  if (!file) fail('"Download this run" gave no replay file');
  else {
    const downloaded = path.join(folder, file);
    if (desktop) {
      const said = execFileSync(desktop, ['--check', downloaded], {cwd: path.join(path.dirname(desktop), 'run')}).toString();
      console.log(`the page's run, checked by the desktop program: ${JSON.stringify(said)}`);
      if (!/^identical: 0 games, \d+ passes\nthe recording ends there/.test(said)) fail("the desktop's check of the page's run");
    }
    await openInPage(downloaded);
    const own = await verdict();
    console.log(`the page's run, replayed in the page: ${own.text}`);
    if (own.kind !== 'identical' || !own.text.includes('the recording ends there')) fail("the page's own run did not check identical");
  }
}
fs.rmSync(folder, {recursive: true, force: true});
await browser.close();
process.exit(failed ? 1 : 0);
