// The web build in Debian's headless Chromium, measured as a player's machine sees it:
// the speed the count-down measures and the mean pass, over fresh loads of the page
// (the first in a browser just started), and the processor time of all of Chromium's
// processes, read from /proc, on each screen.
//   node web_bench.mjs URL [SECONDS]
import {readFileSync, readdirSync} from 'node:fs';
import {launchChromium, pixelBecomes, sleep} from '../tests/web/chromium.mjs';

const url = process.argv[2], seconds = Number(process.argv[3] || 10);
const ticksPerClockTick = 100;  // USER_HZ of /proc/PID/stat

// The browser and every process below it.
function chromiumProcesses(rootPid) {
  const parents = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try { parents.set(Number(name), Number(readFileSync(`/proc/${name}/stat`, 'utf8').split(') ')[1].split(' ')[1])); } catch {}
  }
  const family = new Set([rootPid]);
  for (let grown = true; grown;) {
    grown = false;
    for (const [pid, parent] of parents) if (family.has(parent) && !family.has(pid)) { family.add(pid); grown = true; }
  }
  return family;
}
// Processor ticks of the given processes, in all and by Chromium's process type.
function processorTicks(pids) {
  const ticks = {all: 0};
  for (const pid of pids) {
    try {
      const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      const type = (readFileSync(`/proc/${pid}/cmdline`, 'utf8').match(/--type=([a-z-]+)/) || [, 'browser'])[1];
      const used = Number(fields[11]) + Number(fields[12]);
      ticks.all += used;
      ticks[type] = (ticks[type] || 0) + used;
    } catch {}
  }
  return ticks;
}
const figures = (page) => page.evaluate(() => ({
  ticksPerSecond: Module._vexelTicksPerSecond(), passes: Module._vexelPasses(), micros: Module._vexelPassMicros()}));
const meanPass = (from, to) => ((to.micros - from.micros) / (to.passes - from.passes) / 1000).toFixed(4);

const browser = await launchChromium();
const browserPid = browser.process().pid;

async function load(viewport) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.goto(url);
  if (!await pixelBecomes(page, 66, 92, 'FF0000', 20)) throw new Error('the splash did not show');
  return page;
}

console.log('--- the count-down, three loads of the page (the first in a browser just started)');
for (let i = 1; i <= 3; ++i) {
  const page = await load({width: 1400, height: 1050});
  const at = await figures(page);
  console.log(`    load ${i}: ticksPerSecond ${at.ticksPerSecond}, mean pass ${meanPass({passes: 0, micros: 0}, at)} ms over ${at.passes} passes`);
  await page.close();
}

async function measure(page, label, during) {
  const pids = chromiumProcesses(browserPid);
  const before = processorTicks(pids), startFigures = await figures(page), started = Date.now();
  await during();
  const wall = (Date.now() - started) / 1000, after = processorTicks(pids), endFigures = await figures(page);
  const share = (type) => (100 * ((after[type] || 0) - (before[type] || 0)) / ticksPerClockTick / wall).toFixed(1);
  const byType = Object.keys(after).filter(type => type !== 'all').sort().map(type => `${type} ${share(type)}`).join(', ');
  const pass = endFigures.passes > startFigures.passes ? `, mean pass ${meanPass(startFigures, endFigures)} ms` : '';
  console.log(`    ${label}: Chromium ${share('all')} % of one core (${byType})${pass}`);
}

console.log(`--- processor time over ${seconds} s a screen, 1400 x 1050 page (scale 2)`);
const page = await load({width: 1400, height: 1050});
const press = async (name, millis = 300) => { await page.keyboard.press(name); await sleep(millis); };
await measure(page, 'splash', () => sleep(seconds * 1000));
await press('Space', 1000);
await measure(page, 'start menu', () => sleep(seconds * 1000));
await press('Enter', 500); await press('Space', 1500);
await measure(page, 'play', async () => {
  for (let i = 0; i < seconds * 2; ++i) { await sleep(500); await page.keyboard.press('ArrowLeft'); }
});
await press('Space', 500);
await measure(page, 'paused', () => sleep(seconds * 1000));
await press('Space'); await press('Escape', 1500);
await measure(page, 'in-game menu', () => sleep(seconds * 1000));
await browser.close();
console.log('Goals: ticksPerSecond 990 to 1000 and mean pass 1.000 ms within 0.5 % on every load;');
console.log('below 3 % of a core in play and below 1 % in the menus.');
