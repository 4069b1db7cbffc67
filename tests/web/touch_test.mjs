// The page on touch screens, in Debian's headless Chromium's emulation of a phone, a
// small phone (320 px wide) and a tablet, each upright and on its side: the controls
// stand beside or under the picture, never over it, each at least 44 px each way and
// none cut off, the picture fits the screen's width (shrunk below 640 px), and a game is
// played to its end and a name entered with taps alone (the letters through the device's
// own keyboard, which types as input, not as keys; on the small phone as a keyboard that
// composes words sends them, each step of the word again, then the word committed).
//   node touch_test.mjs URL
import {KnownDevices} from 'puppeteer-core';
import {launchChromium, sleep} from './chromium.mjs';
import {gameSteps} from './game_steps.mjs';

const url = process.argv[2];
const browser = await launchChromium();
let failed = false;
const fail = (what) => { console.log('FAIL: ' + what); failed = true; };
const steps = gameSteps(fail);

// A word as a keyboard that composes words sends it (as Android's do): for each letter a
// key without a name, then the whole word so far as composition text; at the end the
// word committed.
const composeInto = (page, word) => page.evaluate((word) => {
  const typing = document.getElementById('typing');
  const send = (event) => typing.dispatchEvent(event);
  send(new CompositionEvent('compositionstart', {bubbles: true, data: ''}));
  for (let length = 1; length <= word.length; ++length) {
    const sofar = word.slice(0, length);
    send(new KeyboardEvent('keydown', {bubbles: true, cancelable: true, key: 'Unidentified', keyCode: 229, isComposing: true}));
    send(new CompositionEvent('compositionupdate', {bubbles: true, data: sofar}));
    send(new InputEvent('beforeinput', {bubbles: true, cancelable: true, inputType: 'insertCompositionText', data: sofar, isComposing: true}));
    typing.value = ' ' + sofar;
    send(new InputEvent('input', {bubbles: true, inputType: 'insertCompositionText', data: sofar, isComposing: true}));
    send(new KeyboardEvent('keyup', {bubbles: true, key: 'Unidentified', keyCode: 229, isComposing: true}));
  }
  send(new CompositionEvent('compositionend', {bubbles: true, data: word}));
}, word);

// Keys by taps on the touch controls; text through the device's keyboard, opened by its
// button, typed a character at a time or composed.
const tapsOf = (page, composes) => {
  const button = {' ': '[data-key=" "]', Enter: '[data-key=Enter]', Escape: '[data-key=Escape]'};
  return {
    any: ' ',
    press: async (name) => { await page.tap(button[name]); await sleep(120); },
    down: () => page.tap('[data-key=ArrowDown]'),
    type: async (text) => {
      await page.tap('#keyboard');
      if (composes) await composeInto(page, text);
      else for (const character of text) { await page.keyboard.sendCharacter(character); await sleep(60); }
      await page.tap('#keyboard');  // closes it again
    },
    erase: async (count) => {
      await page.tap('#keyboard');
      for (let i = 0; i < count; ++i) await page.keyboard.press('Backspace');
      await page.tap('#keyboard');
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
  const page = document.documentElement;
  if (page.scrollWidth > innerWidth || page.scrollHeight > innerHeight)
    faults.push(`the page needs ${page.scrollWidth} x ${page.scrollHeight} px`);
  for (const control of document.querySelectorAll('.touch button, #bar button, #bar select')) {
    if (control.offsetParent === null) continue;  // not shown
    const at = box(control), name = control.getAttribute('aria-label') || control.textContent.trim().slice(0, 20);
    if (overlap(at, screen)) faults.push(`${name} lies over the picture`);
    if (at.left < 0 || at.top < 0 || at.right > innerWidth || at.bottom > innerHeight) faults.push(`${name} is off the screen`);
    if (at.width < 44 || at.height < 44) faults.push(`${name} is ${at.width} x ${at.height} px, less than 44 x 44`);
    if (control.scrollWidth > control.clientWidth) faults.push(`${name} is cut off`);
  }
  return {faults, width: screen.width, height: screen.height};
});

// Each screen, and whether a game is played on it and how its keyboard types.
const devices = [
  ['a phone upright', KnownDevices['iPhone 13'], 'characters'],
  ['a phone on its side', KnownDevices['iPhone 13 landscape'], 'characters'],
  ['a small phone upright', KnownDevices['iPhone SE'], 'composed'],
  ['a small phone on its side', KnownDevices['iPhone SE landscape'], null],
  ['a tablet upright', KnownDevices['iPad Mini'], 'characters'],
  ['a tablet on its side', KnownDevices['iPad Mini landscape'], 'characters'],
];
for (const [what, device, typing] of devices) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.on('pageerror', error => fail(`${what}: the page: ${error.message}`));
  await page.emulate(device);
  await page.goto(url);
  const taps = tapsOf(page, typing === 'composed');
  const layout = await layoutFaults(page);
  console.log(`${what} (${device.viewport.width} x ${device.viewport.height}): the picture ${layout.width} x ${layout.height}` +
              (layout.faults.length ? '; ' + layout.faults.join('; ') : ''));
  layout.faults.forEach(fault => fail(`${what}: ${fault}`));
  if (device.viewport.width < 640 && layout.width >= 640) fail(`${what}: the picture is not shrunk`);
  // The world table's offer, as a game's end shows it, takes a line of its own.
  await page.evaluate(() => Module.vexelWorld.show('Send this run to the world table?', true));
  const offered = await layoutFaults(page);
  offered.faults.forEach(fault => fail(`${what}, with the world table's offer: ${fault}`));
  await page.evaluate(() => Module.vexelWorld.show(''));
  const name = 'Tap' + what.split(' ')[1].slice(0, 1).toUpperCase() + (device.viewport.isLandscape ? 'S' : 'U');
  if (typing && await steps.openToStartMenu(page, taps)) {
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
