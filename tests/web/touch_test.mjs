// The page on touch screens, in Debian's headless Chromium's emulation of a phone and a
// tablet, each upright and on its side: the controls stand beside or under the picture,
// never over it, the picture fits the screen's width (shrunk below 640 px), and a game is
// played to its end and a name entered with taps alone (the letters through the device's
// own keyboard, which types as input, not as keys).
//   node touch_test.mjs URL
import {KnownDevices} from 'puppeteer-core';
import {launchChromium, sleep} from './chromium.mjs';
import {gameSteps} from './game_steps.mjs';

const url = process.argv[2];
const browser = await launchChromium();
let failed = false;
const fail = (what) => { console.log('FAIL: ' + what); failed = true; };
const steps = gameSteps(fail);

// Keys by taps on the touch controls; text through the device's keyboard, opened by its
// button.
const tapsOf = (page) => {
  const button = {' ': '[data-key=" "]', Enter: '[data-key=Enter]', Escape: '[data-key=Escape]'};
  return {
    any: ' ',
    press: async (name) => { await page.tap(button[name]); await sleep(120); },
    down: () => page.tap('[data-key=ArrowDown]'),
    type: async (text) => {
      await page.tap('#keyboard');
      for (const character of text) { await page.keyboard.sendCharacter(character); await sleep(60); }
      await page.tap('#keyboard');  // closes it again
    },
  };
};

// The rectangles of the picture and the controls, and what is wrong with them.
const layoutFaults = (page) => page.evaluate(() => {
  const box = (element) => element.getBoundingClientRect();
  const screen = box(Module.canvas), faults = [];
  const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  if (!document.body.classList.contains('touch-screen')) faults.push('no touch controls');
  if (screen.left < 0 || screen.top < 0 || screen.right > innerWidth || screen.bottom > innerHeight)
    faults.push(`the picture (${screen.width} x ${screen.height} at ${screen.left}, ${screen.top}) leaves the screen`);
  if (innerWidth < VexelFacts.screenWidth && screen.width > innerWidth) faults.push('the picture is wider than the screen');
  for (const control of document.querySelectorAll('.touch button')) {
    const at = box(control);
    if (overlap(at, screen)) faults.push(`${control.textContent} lies over the picture`);
    if (at.left < 0 || at.top < 0 || at.right > innerWidth || at.bottom > innerHeight) faults.push(`${control.textContent} is off the screen`);
  }
  return {faults, width: screen.width, height: screen.height};
});

const devices = [['a phone upright', KnownDevices['iPhone 13']], ['a phone on its side', KnownDevices['iPhone 13 landscape']],
                 ['a tablet upright', KnownDevices['iPad Mini']], ['a tablet on its side', KnownDevices['iPad Mini landscape']]];
for (const [what, device] of devices) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.on('pageerror', error => fail(`${what}: the page: ${error.message}`));
  await page.emulate(device);
  await page.goto(url);
  const taps = tapsOf(page);
  const layout = await layoutFaults(page);
  console.log(`${what} (${device.viewport.width} x ${device.viewport.height}): the picture ${layout.width} x ${layout.height}` +
              (layout.faults.length ? '; ' + layout.faults.join('; ') : ''));
  layout.faults.forEach(fault => fail(`${what}: ${fault}`));
  if (device.viewport.width < 640 && layout.width >= 640) fail(`${what}: the picture is not shrunk`);
  const name = 'Tap' + what.split(' ')[1].slice(0, 1).toUpperCase() + (device.viewport.isLandscape ? 'S' : 'U');
  if (await steps.openToStartMenu(page, taps)) {
    await taps.press('Enter'); await sleep(400); await taps.press(' '); await sleep(1000);
    if (await steps.playToTheTable(page, name, taps)) {
      const table = await page.evaluate(() => new TextDecoder().decode(FS.readFile('/vexel/vexel.his')).split('\r\n'));
      console.log(`${what}: the table's first line ${JSON.stringify(table[0])}`);
      if (!table.some(line => line.endsWith(' ' + name))) fail(`${what}: the name ${name} is not in the table`);
    }
  }
  await context.close();
}
await browser.close();
process.exit(failed ? 1 : 0);
