// The world table in the page, against the real scores service on SQLite, started here
// on a free port with a database of its own, and the site beside it at one origin
// through a small proxy (the service at /, /api/ and /healthz, the page at /play/):
//   a. a game played to its end with a name: the page offers to send it, Send (by the
//      keyboard) sends it, and the page says its rank, ranked by the run's ticket;
//   b. a second game, Always: the network cut between the send and its answer, the
//      page keeps the run and sends it once online again; that game once in the table;
//   c. the service's world table lists the run; ?run=ID plays it in the page, identical;
//      odd and unknown ids are said in words;
//   d. a run forged by hand (its score changed, its check sum made good) is refused,
//      and the page says why;
//   e. a run whose answer was lost, the page closed offline, is sent at the next visit;
//   f. the page served from another origin, naming the service's address in its config.js
//      (as make web SCORES_URL=... writes it), which the service allows (--allow-origin):
//      its ticket and its send reach the service across origins.
//   node world_test.mjs SITE_DIR SERVICE PICTURE
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {launchChromium, sleep} from './chromium.mjs';
import {gameSteps, keyboardOf} from './game_steps.mjs';

const [site, service, picture] = process.argv.slice(2).map(name => path.resolve(name));
let failed = false;
const fail = (what) => { console.log('FAIL: ' + what); failed = true; };
const steps = gameSteps(fail);

// The site alone at another origin, its config.js naming the service (set once it runs).
let elsewhereConfig = '';
const elsewhere = http.createServer((request, response) => {
  if (new URL(request.url, 'http://localhost').pathname === '/play/config.js') {
    response.writeHead(200, {'Content-Type': 'text/javascript'}).end(elsewhereConfig);
  } else serveSite(request, response);
});
await new Promise(resolve => elsewhere.listen(0, '127.0.0.1', resolve));
const elsewhereOrigin = `http://127.0.0.1:${elsewhere.address().port}`;

// The service, on port 0: it prints the address it took.
const temporary = fs.mkdtempSync(path.join(os.tmpdir(), 'vexel-world-'));
const scores = spawn(service, ['--listen', '127.0.0.1:0', '--database', path.join(temporary, 'scores.db'),
                               '--picture', picture, '--workers', '2', '--game', '/play/',
                               '--allow-origin', elsewhereOrigin], {stdio: ['ignore', 'pipe', 'inherit']});
const serviceUrl = await new Promise((resolve, reject) => {
  let said = '';
  scores.stdout.on('data', (chunk) => {
    said += chunk;
    const found = said.match(/serving (http:\/\/[0-9.]+:\d+)\//);
    if (found) resolve(found[1]);
  });
  scores.on('exit', (code) => reject(new Error(`the service ended with ${code}: ${said}`)));
});
elsewhereConfig = `var VexelConfig = {scores: '${serviceUrl}'};`;
const stop = () => { scores.kill(); fs.rmSync(temporary, {recursive: true, force: true}); };

// The proxy. While `cutting` is set, each run sent reaches the service, whose answer is
// then thrown away: `cutting` is called and the page's connection closed. (Each one: the
// browser may send a run again by itself when a connection it reused closes so.)
const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.webmanifest': 'application/manifest+json', '.png': 'image/png'};
let cutting = null;
const runsPosted = [];
const proxy = http.createServer((request, response) => {
  const url = new URL(request.url, 'http://localhost');
  if (url.pathname === '/' || url.pathname === '/healthz' || url.pathname.startsWith('/api/')) {
    const cut = request.method === 'POST' && url.pathname === '/api/runs' ? cutting : null;
    if (request.method === 'POST' && url.pathname === '/api/runs') runsPosted.push(cut ? 'cut' : 'answered');
    const onward = http.request(serviceUrl + request.url, {method: request.method, headers: request.headers}, (answer) => {
      const body = [];
      answer.on('data', (chunk) => body.push(chunk));
      answer.on('end', async () => {
        if (cut) {
          await cut();
          request.socket.destroy();
          return;
        }
        response.writeHead(answer.statusCode, answer.headers).end(Buffer.concat(body));
      });
    });
    onward.on('error', () => request.socket.destroy());
    request.pipe(onward);
    return;
  }
  serveSite(request, response);
});
// The site's files under /play/.
function serveSite(request, response) {
  const url = new URL(request.url, 'http://localhost');
  const name = url.pathname === '/play/' ? 'index.html' : url.pathname.slice('/play/'.length);
  const file = path.join(site, name);
  if (!url.pathname.startsWith('/play/') || name.includes('/') || !fs.existsSync(file)) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, {'Content-Type': types[path.extname(name)] || 'application/octet-stream'});
  response.end(fs.readFileSync(file));
}
await new Promise(resolve => proxy.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${proxy.address().port}`;
const table = async () => (await fetch(origin + '/api/scores')).json();
let entries = 0;  // in the table before the forged run

const browser = await launchChromium();
const page = await browser.newPage();
page.on('pageerror', error => fail('the page: ' + error.message));
await page.setViewport({width: 1400, height: 1050});
// Replays opened by the address play at 8x: the speed is chosen before the program starts.
await page.evaluateOnNewDocument(() => document.addEventListener('DOMContentLoaded', () => {
  const speed = document.getElementById('replay-speed');
  if (speed) speed.value = '8';
}));
const keys = keyboardOf(page);
const worldSays = (on) => on.evaluate(() => [document.getElementById('world-words').textContent,
                                             document.getElementById('world').className]);
async function worldLine(pattern, what, seconds = 30, on = page) {
  let said = [];
  for (const end = Date.now() + seconds * 1000; Date.now() < end; await sleep(100)) {
    said = await worldSays(on);
    if (pattern.test(said[0])) return said[0];
  }
  fail(`${what}: the world table's line says ${JSON.stringify(said)}`);
  return null;
}
const verdict = async (seconds = 90) => {
  const said = () => page.evaluate(() => [document.getElementById('status').textContent,
                                          document.getElementById('status').className]);
  for (const end = Date.now() + seconds * 1000; Date.now() < end; await sleep(200)) {
    const [text, kind] = await said();
    if (kind !== '') return {text, kind};
  }
  return {text: (await said())[0], kind: 'none'};
};

try {
  // a. A game to its end with a name; Send, reached with Tab and pressed with Enter.
  await page.goto(origin + '/play/');
  if (await steps.openToStartMenu(page, keys)) {
    await keys.press('Enter'); await sleep(400); await keys.press(' '); await sleep(1500);
    if (await steps.playToTheTable(page, 'Alice', keys) &&
        await worldLine(/^Send this run to the world table\?$/, 'the offer after the first game')) {
      await page.keyboard.press('Tab');
      const focused = await page.evaluate(() => document.activeElement.dataset.choice);
      if (focused !== 'send') fail(`Tab from the game goes to ${focused}, not to Send`);
      await page.keyboard.press('Enter');
      console.log('the first game sent: ' + await worldLine(/^World table: rank 1 of 1 \(ranked\)$/, 'the first answer'));
      const first = await table();
      if (first.total !== 1 || first.entries[0].name !== 'Alice' || !first.entries[0].ranked)
        fail('the table after the first game: ' + JSON.stringify(first));
      if (await page.evaluate(() => document.activeElement !== Module.canvas)) fail('the game did not get the keys back');
    }

    // b. The table's Enter plays again; Always; the answer to the send is lost and the
    //    page goes offline meanwhile, then online again.
    await keys.press('Enter'); await sleep(1500);
    cutting = () => page.setOfflineMode(true);
    if (await steps.playToTheTable(page, 'Bob', keys) &&
        await worldLine(/^Send this run to the world table\?$/, 'the offer after the second game')) {
      await page.click('#world [data-choice=always]');
      console.log('offline: ' + await worldLine(/^World table: not sent yet/, 'the run cut off from its answer'));
      const queued = await page.evaluate(() => Module.vexelWorld.queued().then(runs => runs.length));
      if (queued !== 1) fail(`${queued} runs wait to be sent, not 1`);
      cutting = null;
      await page.setOfflineMode(false);
      console.log('online again: ' + await worldLine(/^World table: rank \d+ of 2 \(ranked\)$/, 'the answer once online'));
      // Each game once, however often its run was sent (the service keeps the same bytes
      // once, and Alice's game again in the longer run of the same session once), and the
      // longer run of the ticket's session still ranked.
      const second = await table();
      const named = name => second.entries.filter(entry => entry.name === name);
      if (second.total !== 2 || named('Bob').length !== 1 || named('Alice').length !== 1 ||
          !second.entries.every(entry => entry.ranked))
        fail('the table after the second game: ' + JSON.stringify(second));
      entries = second.total;
      if (!/^answered (cut )+answered$/.test(runsPosted.join(' '))) fail('the runs the page posted: ' + runsPosted);
      if (await page.evaluate(() => Module.vexelWorld.queued().then(runs => runs.length)) !== 0) fail('a sent run is still queued');
      if (await page.evaluate(() => localStorage.getItem('vexel-world-send')) !== 'always') fail('Always is not kept');
    }
  }

  // c. The world table of the service, and Bob's run (both games) watched from it: its
  // "watch" link opens the game's page with the run.
  await page.goto(origin + '/');
  const listed = await page.evaluate(() => Array.from(document.querySelectorAll('tr'), row => row.textContent +
    ' ' + (row.querySelector('a[href*="/api/runs/"]')?.getAttribute('href') || '') +
    ' ' + (row.querySelector('a[href*="?run="]')?.getAttribute('href') || '')));
  const bob = listed.find(row => row.includes('Bob'));
  const id = bob && bob.match(/\/api\/runs\/([0-9a-f]{64})/)?.[1];
  if (!id || !bob.includes(`/play/?run=${id}`)) fail('the world table lists no run of Bob to watch: ' + JSON.stringify(listed));
  else {
    await Promise.all([page.waitForNavigation(), page.evaluate(run => document.querySelector(`a[href="/play/?run=${run}"]`).click(), id)]);
    const watched = await verdict();
    console.log('the run watched from the world table: ' + watched.text);
    if (watched.kind !== 'identical' || !/identical: 2 games/.test(watched.text)) fail('the run did not play identical');
    const cached = await page.evaluate(async () => (await Promise.all((await caches.keys()).map(async name =>
      (await (await caches.open(name)).keys()).map(request => request.url)))).flat().filter(url => url.includes('/api/')));
    if (cached.length > 0) fail('the offline copy keeps answers of the service: ' + cached);
  }
  for (const [asked, said] of [['xyz', /which is no run of the world table/], ['0'.repeat(64), /has no run 00000000/],
                               ['A'.repeat(64), /which is no run of the world table/]]) {
    await page.goto(`${origin}/play/?run=${asked}`);
    const {text, kind} = await verdict(20);
    if (kind !== 'diverged' || !said.test(text)) fail(`?run=${asked} says ${JSON.stringify(text)}`);
  }

  // d. Bob's run with the score at its cut changed and its check sum made again (FNV-1a).
  if (id) {
    const forged = Buffer.from(await (await fetch(`${origin}/api/runs/${id}`)).arrayBuffer());
    const at = forged.length - 20;  // the last game end's score: before its lines, level, digest and the sum
    forged.writeUInt16LE(forged.readUInt16LE(at) + 1000, at);
    let sum = 0xcbf29ce484222325n;
    for (const byte of forged.subarray(0, forged.length - 8)) sum = ((sum ^ BigInt(byte)) * 0x100000001b3n) & 0xffffffffffffffffn;
    forged.writeBigUInt64LE(sum, forged.length - 8);
    await page.goto(origin + '/play/');
    await page.waitForFunction(() => Module.vexelWorld.service, {timeout: 20000});
    await page.evaluate((bytes) => Module.vexelWorld.ended('forged', new Uint8Array(bytes)), Array.from(forged));
    const refused = await worldLine(/^Refused: /, 'the forged run');
    console.log('the forged run: ' + refused);
    if (refused && !/diverged at pass \d+/.test(refused)) fail('the refusal does not say where the run diverged');
    if ((await table()).total !== entries) fail('the forged run changed the table');
  }

  // e. A run whose answer is lost, the page closed while offline: the next visit sends it.
  //    (A run the desktop program recorded, with one game of a name.)
  const fixture = fs.readFileSync(path.resolve(path.dirname(new URL(import.meta.url).pathname), '../replays/game_to_end.rpl'));
  const before = (await table()).total;
  cutting = () => page.setOfflineMode(true);
  await page.evaluate((bytes) => Module.vexelWorld.ended('kept', new Uint8Array(bytes)), Array.from(fixture));
  await worldLine(/^World table: not sent yet/, 'the run cut off from its answer, before the page closes');
  await page.close();
  cutting = null;
  const next = await browser.newPage();
  next.on('pageerror', error => fail('the next visit: ' + error.message));
  await next.goto(origin + '/play/');
  let answer = '';
  for (const end = Date.now() + 30000; Date.now() < end && !answer.startsWith('World table: rank'); await sleep(100))
    answer = await next.evaluate(() => document.getElementById('world-words').textContent);
  console.log('the next visit: ' + answer);
  const fixtures = (await table()).entries.filter(entry => entry.name === 'Fixture').length;
  if (!answer.startsWith('World table: rank') || fixtures !== 1 || (await table()).total !== before + 1)
    fail(`the next visit did not send the kept run once: ${fixtures} entries of it, the page says ${JSON.stringify(answer)}`);

  // f. The page at another origin, the service named in its config.js and allowing it.
  const far = await browser.newPage();
  far.on('pageerror', error => fail('the page at another origin: ' + error.message));
  await far.goto(elsewhereOrigin + '/play/');
  try {
    await far.waitForFunction(() => Module.vexelWorld.service, {timeout: 20000});
  } catch (error) {
    fail('the page at another origin reached no service: ' + error.message);
  }
  const allowed = (await far.evaluate(() => Module.vexelWorld.url('/api/tickets'))).startsWith(serviceUrl);
  if (!allowed) fail('the page at another origin does not name the service');
  await far.evaluate((bytes) => Module.vexelWorld.ended('far', new Uint8Array(bytes)), Array.from(fixture));
  if (await worldLine(/^Send this run to the world table\?$/, 'the offer at another origin', 30, far))
    await far.click('#world [data-choice=send]');
  let farAnswer = '';
  for (const end = Date.now() + 30000; Date.now() < end && !farAnswer.startsWith('World table: rank'); await sleep(100))
    farAnswer = await far.evaluate(() => document.getElementById('world-words').textContent);
  console.log('the page at another origin: ' + farAnswer);
  if (!farAnswer.startsWith('World table: rank')) fail('the page at another origin got no answer to its run');
} finally {
  await browser.close();
  proxy.close();
  elsewhere.close();
  stop();
}
process.exit(failed ? 1 : 0);
