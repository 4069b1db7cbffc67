// The web build in Debian's headless Chromium: the count-down, the splash, the start
// menu and its tone, play, the pause screen, a key held while the page loses focus, the
// in-game menu, a game played to its end, a name for the table, the table kept over a
// reload of the page, and saves cut short by reloads. Pixels are read from the canvas at
// the game's own coordinates, and where the game waits for a key the whole canvas is
// compared with the picture the game drew.
//   node web_test.mjs URL
import {launchChromium, pixelOf, pixelBecomes, sleep} from './chromium.mjs';

const url = process.argv[2];
const browser = await launchChromium();
let failed = false;
const fail = (what) => { console.log('FAIL: ' + what); failed = true; };

const page = await browser.newPage();
page.on('pageerror', error => fail('the page: ' + error.message));
page.on('console', message => {
  if (message.type() === 'error' && !message.text().includes('404')) console.log('console: ' + message.text().slice(0, 200));
});
await page.setViewport({width: 1400, height: 1050});

const pixel = (x, y) => pixelOf(page, x, y);
async function waitFor(x, y, colour, what, seconds = 20) {
  if (await pixelBecomes(page, x, y, colour, seconds)) return true;
  fail(`${what}: pixel (${x}, ${y}) is ${await pixel(x, y)}, expected ${colour}; keys waiting in the page: ` +
       await page.evaluate(() => JSON.stringify(Module.vexelKeys)));
  await page.screenshot({path: 'web-test-failure.png'});
  return false;
}
const key = async (name) => { await page.keyboard.press(name); await sleep(120); };
// Pixels of the canvas that differ from the game's own picture.
const differFromGame = () => page.evaluate(() => {
  const start = Module._vexelGamePicture() >> 2;
  const drawn = HEAPU32.subarray(start, start + VexelFacts.screenWidth * VexelFacts.screenHeight);
  const shown = Module.canvas.getContext('2d').getImageData(0, 0, VexelFacts.screenWidth, VexelFacts.screenHeight).data;
  let differ = 0;
  for (let i = 0; i < drawn.length; ++i)
    differ += shown[4 * i] !== ((drawn[i] >> 16) & 255) || shown[4 * i + 1] !== ((drawn[i] >> 8) & 255) ||
              shown[4 * i + 2] !== (drawn[i] & 255);
  return differ;
});
async function showsTheGame(what) {
  await sleep(300);
  const differ = await differFromGame();
  if (differ !== 0) fail(`${what}: ${differ} pixels of the canvas differ from the game's picture`);
}
// White pixels of the pause screen's "PRESS SPACE", low in the well where no piece is
// yet at this point of the test.
const pausedWords = () => page.evaluate(() => {
  const data = Module.canvas.getContext('2d').getImageData(330, 340, 210, 20).data;
  let white = 0;
  for (let i = 0; i < data.length; i += 4) white += data[i] === 255 && data[i + 1] === 255 && data[i + 2] === 255;
  return white;
});
// Every tone the game starts or stops, in hertz (0: silence), from now on.
const listenToTones = () => page.evaluate(() => {
  window.tones = [];
  const tone = Module.vexelTone;
  Module.vexelTone = (hertz) => { window.tones.push(hertz); tone(hertz); };
});

async function openToStartMenu() {
  if (!await waitFor(66, 92, 'FF0000', 'the splash', 15)) return false;
  await key('Space');
  return waitFor(300, 250, '00AA00', 'the start menu');
}

const opened = Date.now();
await page.goto(url);
// The count-down: its light grey text on black, within a second of opening the page.
const countDown = await page.waitForFunction(() => {
  const data = Module.canvas.getContext('2d').getImageData(0, 0, VexelFacts.screenWidth, VexelFacts.screenHeight).data;
  for (let i = 0; i < data.length; i += 4) if (data[i] === 0xAA) return true;
  return false;
}, {timeout: 5000}).then(() => Date.now() - opened, () => -1);
console.log(`count-down on screen after ${countDown} ms`);
if (countDown < 0 || countDown > 1000) fail('the count-down did not show within a second');
const scale = await page.evaluate(() => Module.canvas.getBoundingClientRect().width / VexelFacts.screenWidth);
if (scale !== 2) fail(`the picture is scaled by ${scale} in a 1400 x 1050 page, not by 2`);

if (await openToStartMenu()) {
  // START NEW GAME chirps: for ticksPerSecond div 13 passes, every ticksPerSecond div 80
  // passes (t) a tone of 2 t + 3 x 210 hertz; then silence.
  await listenToTones();
  await key('Enter'); await sleep(500);
  const tones = await page.evaluate(() => window.tones);
  const speed = await page.evaluate(() => Module._vexelTicksPerSecond());
  const chirp = [];
  for (let t = Math.max(1, Math.floor(speed / 80)); t < Math.floor(speed / 13); t += Math.max(1, Math.floor(speed / 80)))
    chirp.push(2 * t + 630);
  chirp.push(0);
  if (JSON.stringify(tones) !== JSON.stringify(chirp))
    fail(`the start chirp at ${speed} passes a second: ${JSON.stringify(tones)}, not ${JSON.stringify(chirp)}`);
  if (speed < 990) console.log(`note: the count-down measured ${speed} passes a second; the browser woke the page up to ` +
                              `${await page.evaluate(() => Module._vexelLatestWakeMicros() / 1000)} ms late`);
  const audio = await page.evaluate(() => Module.vexelAudioState && Module.vexelAudioState.context.state);
  if (audio !== 'suspended') fail(`the sound after the chirp is ${audio}, not suspended`);
  await key('Space'); await sleep(1500);  // READY ?
  // The pause screen: the well cleared, white words in it.
  await key('Space'); await sleep(500);
  const paused = await pausedWords();
  if (paused < 100) fail(`the pause screen: ${paused} white pixels of its words`);
  await showsTheGame('the pause screen');
  // Space held down while the page loses focus and let go elsewhere: one key, taken at
  // its press, so play goes on and nothing stays pressed.
  await page.keyboard.down('Space');
  const elsewhere = await browser.newPage();
  await elsewhere.bringToFront(); await sleep(300);
  await page.bringToFront();
  await page.keyboard.up('Space'); await sleep(500);
  if (await pausedWords() > 0) fail('after Space held over a loss of focus the game is still or again paused');
  if (await page.evaluate(() => Module.vexelKeys.length) !== 0) fail('keys stayed in the page after a loss of focus');
  await elsewhere.close();
  // The in-game menu: its blue frame; CONTINUE goes back to the game.
  await key('Escape');
  if (await waitFor(320, 2, '0000AA', 'the in-game menu')) {
    await showsTheGame('the in-game menu');
    await key('Enter');
  }
  await sleep(500);
  // Soft drops until the well is full and the message box stands in the well. The box
  // waits for a key pressed after it is shown: a Down that reached the page after it was
  // drawn may have answered it already, and the name entry stands there instead.
  const nameEntry = async () => await pixel(102, 250) === 'FFFFFF';
  // The box: its white frame's left edge beside its blue, where the well's cells (which
  // the fill paints in all colours) have no edge.
  const messageBox = async () => await pixel(351, 240) === 'FFFFFF' && await pixel(360, 210) === '5555FF';
  let over = false;
  for (const start = Date.now(); Date.now() - start < 90000 && !over;) {
    await page.keyboard.press('ArrowDown');
    over = await messageBox() || await nameEntry();
  }
  if (!over) fail('the game did not end');
  else {
    // Long enough for the name entry's frame to zoom in; the box still there waits for a key.
    await sleep(1500);
    if (await messageBox()) await key('x');
    if (await waitFor(102, 250, 'FFFFFF', 'name entry')) {
      await page.keyboard.type('Web');
      await key('Enter');
      if (await waitFor(10, 10, '00AAAA', 'the high-score table')) {
        await sleep(2000);  // the table's frame zooms in for almost two seconds
        await showsTheGame('the high-score table');
        // The table is kept in IndexedDB: after a reload the game folder still holds it.
        await sleep(500);
        await page.reload();
        await page.waitForFunction(() => typeof FS !== 'undefined' && FS.analyzePath('/vexel/vexel.his').exists,
                                   {timeout: 10000}).catch(() => {});
        const table = await page.evaluate(() => {
          try { return new TextDecoder().decode(FS.readFile('/vexel/vexel.his')); } catch (e) { return ''; }
        });
        console.log('after a reload the table holds: ' + JSON.stringify(table.split('\r\n')[0]));
        if (!/^\d+ Web$/.test(table.split('\r\n')[0])) fail('the new high score, named exactly Web, did not survive the reload');
      }
    }
  }
}

// A save into slot 0 and the page reloaded by itself: between the writer's fsync (which
// keeps the folder in IndexedDB) and its rename, at once after the rename, or a few
// milliseconds later while the browser keeps the folder. What the browser keeps is the
// slot as it was before or the whole new one, and no piece of a file on its way.
const slot = () => page.evaluate(() => {
  const names = FS.readdir('/vexel').filter(name => name.startsWith('vexel0.sav'));
  const path = '/vexel/vexel0.sav';
  return {names, contents: FS.analyzePath(path).exists ? new TextDecoder().decode(FS.readFile(path)) : null};
});
const reloadDuringSave = (when) => page.evaluate((when) => {
  sessionStorage.removeItem('written');
  if (when === 'before the rename') {
    // The first keeping of the folder is the writer's fsync: once it is done the page
    // goes, and the writer never gets to its rename.
    const syncfs = IDBFS.syncfs;
    IDBFS.syncfs = (mount, populate) => syncfs(mount, populate, () => location.reload());
    return;
  }
  const rename = FS.rename;
  FS.rename = (from, to) => {
    rename(from, to);
    if (!String(to).endsWith('vexel0.sav')) return;
    sessionStorage.setItem('written', new TextDecoder().decode(FS.readFile('/vexel/vexel0.sav')));
    if (when === 'at once') location.reload();
    else setTimeout(() => location.reload(), when);
  };
}, when);
let before = null;
for (const [round, when] of ['before the rename', 'at once', 0, 1, 3].entries()) {
  if (!await openToStartMenu()) break;
  await key('Enter'); await sleep(400); await key('Space'); await sleep(1000);
  // A piece more in the well each round, so each save differs from the one before.
  for (let piece = 0; piece <= round; ++piece) { await key('ArrowDown'); await sleep(1600); }
  await key('Escape');
  if (!await waitFor(320, 2, '0000AA', 'the in-game menu before saving')) break;
  for (let i = 0; i < 4; ++i) await key('ArrowDown');  // SAVE GAME
  await key('Enter'); await sleep(800);
  const old = (await slot()).contents;
  if (round > 0 && old !== before) fail('the slot is not what the last round kept');
  await reloadDuringSave(when);
  await Promise.all([page.waitForNavigation({timeout: 10000}), page.keyboard.press('Enter')]);  // slot 0
  await page.waitForFunction(() => typeof FS !== 'undefined' && FS.analyzePath('/vexel/EGAVGA.BGI').exists, {timeout: 10000});
  const kept = await slot(), written = await page.evaluate(() => sessionStorage.getItem('written'));
  const which = written !== null && kept.contents === written ? 'the new one' : kept.contents === old ? 'the old one' : 'neither';
  console.log(`reloaded ${typeof when === 'number' ? when + ' ms after the rename' : when}: the slot is ${which}`);
  if (which === 'neither') fail(`a reload during a save left a slot of ${kept.contents?.length} bytes`);
  if (written !== null && written === old) fail('the save wrote what the slot held before');
  if (kept.names.length > (kept.contents === null ? 0 : 1)) fail('a reload during a save left ' + kept.names.join(', '));
  before = kept.contents;
}
// A runtime without a function the page wraps: the page says which, in one line, and
// goes no further.
const lacking = await browser.newPage();
await lacking.evaluateOnNewDocument(() => {
  let kept;
  Object.defineProperty(window, 'IDBFS', {configurable: true, get: () => kept,
                                          set: value => { delete value.getLocalSet; kept = value; }});
});
await lacking.goto(url);
const said = await lacking.waitForFunction(() => {
  const ended = document.getElementById('ended');
  return ended && ended.style.display === 'block' && ended.textContent;
}, {timeout: 10000}).then(handle => handle.jsonValue(), () => '');
console.log(`without IDBFS.getLocalSet the page says: ${JSON.stringify(said)}`);
if (said !== 'vexel: the page cannot start: this build of the runtime has no IDBFS.getLocalSet')
  fail('a runtime without IDBFS.getLocalSet was not named in one line');
await lacking.close();

await browser.close();
process.exit(failed ? 1 : 0);
