// The web build in Debian's headless Chromium, measured as a player's machine sees it:
// the speed the count-down measures over fresh loads of the page (the first in a browser
// just started); then on each screen the processor time of all of Chromium's processes
// and the wake-ups of the page's main thread, read from /proc, and the mean pass, the
// high-score table last. Beside them, the same browser with a blank page, the same page
// listening for pads, and pages that only wake every 16 ms, also draw a pixel on a canvas
// each time, or only take a key each 0.5 s: what the browser itself costs for nothing, for
// the pads, a wake-up, a frame and a key. Last, a run with long waits for a key, recorded in the
// page and replayed at 8x in the page and, with the desktop program VEXEL_DESKTOP in the
// display DISPLAY, in the window: the time each takes, best of three.
//   [VEXEL_DESKTOP=PROGRAM DISPLAY=:N] node web_bench.mjs URL [SECONDS]
import {execFileSync} from 'node:child_process';
import {cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {launchChromium, pixelBecomes, sleep} from '../tests/web/chromium.mjs';
import {gameSteps} from '../tests/web/game_steps.mjs';

const url = process.argv[2], seconds = Number(process.argv[3] || 10);
const clockTicksPerSecond = 100;  // USER_HZ of /proc/PID/stat

const readStat = (path) => readFileSync(path, 'utf8').split(') ')[1].split(' ');
// The browser and every process below it, with Chromium's type of each.
function chromiumProcesses(rootPid) {
  const parents = new Map();
  for (const name of readdirSync('/proc')) {
    if (/^\d+$/.test(name)) try { parents.set(Number(name), Number(readStat(`/proc/${name}/stat`)[1])); } catch {}
  }
  const family = new Set([rootPid]);
  for (let grown = true; grown;) {
    grown = false;
    for (const [pid, parent] of parents) if (family.has(parent) && !family.has(pid)) { family.add(pid); grown = true; }
  }
  return [...family].map(pid => {
    try { return {pid, type: (readFileSync(`/proc/${pid}/cmdline`, 'utf8').match(/--type=([a-z-]+)/) || [, 'browser'])[1]}; }
    catch { return {pid, type: 'gone'}; }
  });
}
// Processor ticks of each process, with its type, and the renderers' main-thread
// wake-ups (voluntary context switches).
function sample(processes) {
  const ticks = new Map(), wakeUps = new Map();
  for (const {pid, type} of processes) {
    try {
      const fields = readStat(`/proc/${pid}/stat`);
      ticks.set(pid, {type, used: Number(fields[11]) + Number(fields[12])});
      if (type === 'renderer')
        wakeUps.set(pid, Number(readFileSync(`/proc/${pid}/task/${pid}/status`, 'utf8').match(/^voluntary_ctxt_switches:\s*(\d+)/m)[1]));
    } catch {}
  }
  return {ticks, wakeUps};
}
// What the processes there at both samples used in between, by type; a process that
// came or went meanwhile counts for nothing.
function used(before, after) {
  const ticks = {all: 0};
  for (const [pid, {type, used: end}] of after.ticks) {
    if (!before.ticks.has(pid)) continue;
    const spent = end - before.ticks.get(pid).used;
    ticks.all += spent;
    ticks[type] = (ticks[type] || 0) + spent;
  }
  let wakeUps = 0;
  for (const [pid, end] of after.wakeUps) if (before.wakeUps.has(pid)) wakeUps += end - before.wakeUps.get(pid);
  return {ticks, wakeUps};
}
const figures = (page) => page.evaluate(() => typeof Module === 'undefined' || !Module._vexelPasses ? null :
  {ticksPerSecond: Module._vexelTicksPerSecond(), passes: Module._vexelPasses(), micros: Module._vexelPassMicros()});

const browser = await launchChromium();
const browserPid = browser.process().pid;

async function measure(page, label, during) {
  const processes = chromiumProcesses(browserPid);
  const before = sample(processes), startFigures = await figures(page), started = Date.now();
  await during();
  const wall = (Date.now() - started) / 1000, after = sample(processes), endFigures = await figures(page);
  const spent = used(before, after);
  const share = (type) => (100 * (spent.ticks[type] || 0) / clockTicksPerSecond / wall).toFixed(1);
  const byType = ['renderer', 'gpu-process', 'browser', 'utility'].map(type => `${type} ${share(type)}`).join(', ');
  const passes = endFigures && endFigures.passes > startFigures.passes ?
    `; mean pass ${((endFigures.micros - startFigures.micros) / (endFigures.passes - startFigures.passes) / 1000).toFixed(4)} ms` : '';
  console.log(`    ${label}: Chromium ${share('all')} % of one core (${byType}); ` +
              `${Math.round(spent.wakeUps / wall)} wake-ups a second${passes}`);
  measured[label] = {core: Number(share('all')), exact: 100 * spent.ticks.all / clockTicksPerSecond / wall, meanPass: endFigures && endFigures.passes > startFigures.passes ?
    (endFigures.micros - startFigures.micros) / (endFigures.passes - startFigures.passes) / 1000 : null};
}
const measured = {};  // each screen's share of a core and mean pass, for the verdicts
const settle = () => sleep(1500);

async function load() {
  const page = await browser.newPage();
  await page.setViewport({width: 1400, height: 1050});
  await page.goto(url);
  if (!await pixelBecomes(page, 66, 92, 'FF0000', 20)) throw new Error('the splash did not show');
  return page;
}
const speeds = [];
console.log('--- the count-down, three loads of the page (the first in a browser just started)');
for (let i = 1; i <= 3; ++i) {
  const page = await load();
  const late = await page.evaluate(() => Module._vexelLatestWakeMicros() / 1000);
  const speed = (await figures(page)).ticksPerSecond;
  speeds.push(speed);
  console.log(`    load ${i}: ticksPerSecond ${speed}; woken at most ${late.toFixed(1)} ms late`);
  await page.close();
}

console.log(`--- the game, ${seconds} s a screen, 1400 x 1050 page (scale 2)`);
const page = await load();
const press = (name) => page.keyboard.press(name);
await settle();
await measure(page, 'splash', () => sleep(seconds * 1000));
await press('Space'); await settle();
await measure(page, 'start menu', () => sleep(seconds * 1000));
await press('Enter'); await sleep(500); await press('Space'); await settle();
await measure(page, 'play, a key each 0.5 s', async () => {
  for (let i = 0; i < seconds * 2; ++i) { await sleep(500); await press('ArrowLeft'); }
});
await measure(page, 'play, no key', () => sleep(seconds * 1000));
await press('Space'); await settle();
await measure(page, 'paused', () => sleep(seconds * 1000));
await press('Space'); await sleep(300); await press('Escape'); await settle();
await measure(page, 'in-game menu', () => sleep(seconds * 1000));
await press('Enter'); await sleep(500);
const {playToTheTable} = gameSteps((what) => { throw new Error(what); });
await playToTheTable(page, 'Bench');
await settle();
await measure(page, 'table', () => sleep(seconds * 1000));
await page.close();

console.log(`--- the browser alone, ${seconds} s each`);
const pages = [  // what the page does: wake every 16 ms, draw a pixel each time, take keys
  {label: 'a page woken every 16 ms', wakes: true, draws: false, keys: false},
  {label: 'the same, a canvas pixel drawn each time', wakes: true, draws: true, keys: false},
  {label: 'a page that only takes a key each 0.5 s', wakes: false, draws: false, keys: true},
];
// A blank page, measured twice as long (it costs a tick or two in ten seconds), and the
// same page listening for pads: what the page's still screens are held to, and what the
// listener costs by itself.
for (const {label, listens} of [{label: 'a blank page', listens: false}, {label: 'a blank page listening for pads', listens: true}]) {
  const blank = await browser.newPage();
  await blank.setViewport({width: 1400, height: 1050});
  await blank.setContent(`<script>if (${listens}) addEventListener('gamepadconnected', () => {});</script>`);
  await settle();
  await measure(blank, label, () => sleep(seconds * 2000));
  await blank.close();
}
for (const {label, wakes, draws, keys} of pages) {
  const bare = await browser.newPage();
  await bare.setViewport({width: 1400, height: 1050});
  await bare.setContent(`<canvas width="640" height="480" style="width:1280px;height:960px"></canvas><script>
    const context = document.querySelector('canvas').getContext('2d'), dot = context.createImageData(1, 1);
    dot.data.set([255, 255, 255, 255]);
    addEventListener('keydown', event => event.preventDefault());
    let n = 0;
    (function tick() { if (${draws}) context.putImageData(dot, n % 640, (n >> 6) % 480); ++n; if (${wakes}) setTimeout(tick, 16); })();
  </script>`);
  await settle();
  await measure(bare, label, async () => {
    for (let i = 0; i < seconds * 2; ++i) { await sleep(500); if (keys) await bare.keyboard.press('ArrowLeft'); }
  });
  await bare.close();
}
// A run with three waits for a key of 6 s (the splash, the pause screen, the in-game
// menu) and some play between them, recorded in the page; then replayed at 8x in the
// page, from the moment it is handed over to the verdict, and in the window, from the
// program's start to its end (its start-up counted in).
console.log('--- a run with long waits for a key, replayed at 8x');
const recordingPage = await load();
const key = async (name, after) => { await recordingPage.keyboard.press(name); await sleep(after); };
await sleep(6000);
await key('Space', 0);
await pixelBecomes(recordingPage, 300, 250, '00AA00', 20);
await key('Enter', 400); await key('Space', 1500);
for (let i = 0; i < 3; ++i) await key('ArrowDown', 1500);
await key('Space', 6000); await key('Space', 1000);
await key('Escape', 6000); await key('Enter', 1000);
const work = mkdtempSync(path.join(tmpdir(), 'vexel-web-bench-'));
const run = path.join(work, 'long_waits.rpl');
writeFileSync(run, Buffer.from(await recordingPage.evaluate(async () => Array.from(await Module.vexelReplays.take()))));
await recordingPage.select('#replay-speed', '8');
const inPage = [];
for (let i = 0; i < 3; ++i) {
  await recordingPage.evaluate(() => Module.vexelReplays.say(''));
  const started = Date.now();
  await (await recordingPage.$('#open-replay')).uploadFile(run);
  await recordingPage.waitForFunction(() => document.getElementById('status').className !== '', {timeout: 120000, polling: 10});
  inPage.push((Date.now() - started) / 1000);
}
const said = await recordingPage.evaluate(() => document.getElementById('status').textContent);
console.log(`    in the page: ${inPage.map(v => v.toFixed(2)).join(', ')} s; it said: ${said}`);
await recordingPage.close();
const inWindow = [];
const desktop = process.env.VEXEL_DESKTOP;
if (desktop && process.env.DISPLAY) {
  cpSync(path.join(path.dirname(desktop), 'run'), path.join(work, 'run'), {recursive: true});
  for (let i = 0; i < 3; ++i) {
    const started = Date.now();
    execFileSync(desktop, ['--replay', run, '--speed', '8'], {cwd: path.join(work, 'run'), stdio: 'ignore',
      env: {...process.env, XDG_CONFIG_HOME: path.join(work, 'config'), SDL_AUDIODRIVER: 'dummy'}});
    inWindow.push((Date.now() - started) / 1000);
  }
  console.log(`    in the window: ${inWindow.map(v => v.toFixed(2)).join(', ')} s`);
} else {
  console.log('    in the window: not measured (no VEXEL_DESKTOP, or no DISPLAY)');
}
rmSync(work, {recursive: true, force: true});

await browser.close();
// Each figure against its goal. The menus are held to the browser's own cost of a frame:
// a screen that changes every frame (the start menu's starfield) at most half of what a
// page drawing a single pixel a frame costs, the still screens less again.
const frame = measured['the same, a canvas pixel drawn each time'].core;
const verdict = (meets) => meets ? 'meets' : 'MISSES';
const passes = ['play, a key each 0.5 s', 'play, no key'].map(label => measured[label].meanPass);
console.log('--- against the goals');
console.log(`    ticksPerSecond 990 to 1000 on every load: ${speeds.join(', ')}: ${verdict(speeds.every(v => v >= 990 && v <= 1000))}`);
console.log(`    mean pass 1.000 ms within 0.5 %: ${passes.map(v => v?.toFixed(4)).join(', ')} ms: ` +
            verdict(passes.every(v => v !== null && Math.abs(v - 1) <= 0.005)));
console.log(`    play, a key each 0.5 s, below 3 % of a core: ${measured['play, a key each 0.5 s'].core} %: ` +
            verdict(measured['play, a key each 0.5 s'].core < 3));
for (const label of ['splash', 'start menu', 'paused', 'in-game menu'])
  console.log(`    ${label} at most half of a pixel a frame (${frame} %): ${measured[label].core} %, ` +
              `${(measured[label].core / frame).toFixed(2)} of it: ${verdict(measured[label].core <= frame / 2)}`);
// While no pad has been used: the screens that wait for a key at most 1.5x a blank page.
const blank = Math.max(measured['a blank page'].exact, 100 / clockTicksPerSecond / (seconds * 2));
for (const label of ['paused', 'table'])
  console.log(`    ${label} at most 1.5x a blank page (${blank.toFixed(2)} %): ${measured[label].exact.toFixed(2)} %, ` +
              `${(measured[label].exact / blank).toFixed(1)}x: ${verdict(measured[label].exact <= blank * 1.5)}`);
if (inWindow.length > 0) {
  const page = Math.min(...inPage), window = Math.min(...inWindow);
  console.log(`    a replay at 8x in the page at most 10 % longer than in the window: ${page.toFixed(2)} s against ` +
              `${window.toFixed(2)} s, ${(page / window).toFixed(2)} of it: ${verdict(page <= window * 1.1)}`);
}
