// The web build in Debian's headless Chromium: the count-down, the splash, the start
// menu, play, the pause screen, the in-game menu, a game played to its end, a name for
// the table, and the table kept over a reload of the page. Pixels are read from the
// canvas at the game's own coordinates.
//   node web_test.mjs URL
import {launchChromium, pixelOf, pixelBecomes, sleep} from './chromium.mjs';

const url = process.argv[2];
const browser = await launchChromium();
let failed = false;
const fail = (what) => { console.log('FAIL: ' + what); failed = true; };

const page = await browser.newPage();
page.on('pageerror', error => fail('the page: ' + error.message));
page.on('console', message => { if (message.type() === 'error' && !message.text().includes('404')) console.log('console: ' + message.text().slice(0, 200)); });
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

const opened = Date.now();
await page.goto(url);
// The count-down: its light grey text on black, within a second of opening the page.
const countDown = await page.waitForFunction(() => {
  const data = Module.canvas.getContext('2d').getImageData(0, 0, 640, 480).data;
  for (let i = 0; i < data.length; i += 4) if (data[i] === 0xAA) return true;
  return false;
}, {timeout: 5000}).then(() => Date.now() - opened, () => -1);
console.log(`count-down on screen after ${countDown} ms`);
if (countDown < 0 || countDown > 1000) fail('the count-down did not show within a second');
const scale = await page.evaluate(() => Module.canvas.getBoundingClientRect().width / 640);
if (scale !== 2) fail(`the picture is scaled by ${scale} in a 1400 x 1050 page, not by 2`);

if (await waitFor(66, 92, 'FF0000', 'the splash', 15)) {
  await key('Space');
  if (await waitFor(300, 250, '00AA00', 'the start menu')) {
    await key('Enter'); await sleep(500);   // START NEW GAME
    await key('Space'); await sleep(1500);  // READY ?
    // The pause screen: the well cleared, white words in it; Space goes on.
    await key('Space');
    await sleep(500);
    const paused = await page.evaluate(() => {
      const data = Module.canvas.getContext('2d').getImageData(325, 21, 219, 439).data;
      let white = 0;
      for (let i = 0; i < data.length; i += 4) white += data[i] === 255 && data[i + 1] === 255 && data[i + 2] === 255;
      return white;
    });
    if (paused < 100) fail(`the pause screen: ${paused} white pixels in the well`);
    await key('Space');
    // The in-game menu: its blue frame; CONTINUE goes back to the game.
    await key('Escape');
    if (await waitFor(320, 2, '0000AA', 'the in-game menu')) await key('Enter');
    await sleep(500);
    // Soft drops until the well is full and the message box stands in the well.
    let over = false;
    for (let i = 0; i < 4000 && !over; ++i) {
      await page.keyboard.press('ArrowDown');
      over = await pixel(360, 210) === '5555FF';
    }
    if (!over) fail('the game did not end');
    else {
      await key('x');
      if (await waitFor(102, 250, 'FFFFFF', 'name entry')) {
        // Keys pressed while the game ended may stand before the name: its end is ours.
        await page.keyboard.type('Web');
        await key('Enter');
        if (await waitFor(10, 10, '00AAAA', 'the high-score table')) {
          // The table is kept in IndexedDB: after a reload the game folder still holds it.
          await sleep(500);
          await page.reload();
          await page.waitForFunction(() => typeof FS !== 'undefined' && FS.analyzePath('/vexel/vexel.his').exists,
                                     {timeout: 10000}).catch(() => {});
          const table = await page.evaluate(() => {
            try { return new TextDecoder().decode(FS.readFile('/vexel/vexel.his')); } catch (e) { return ''; }
          });
          console.log('after a reload the table holds: ' + JSON.stringify(table.split('\r\n')[0]));
          if (!/^\d+ .*Web$/.test(table.split('\r\n')[0])) fail('the new high score did not survive the reload');
        }
      }
    }
  }
}
await browser.close();
process.exit(failed ? 1 : 0);
