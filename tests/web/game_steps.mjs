// Steps of a game in the page that the browser tests share: waiting for a colour at the
// game's coordinates, the way to the start menu, and a game played to its end with a name
// for the table. Each takes the page it acts on and how keys reach it: a keyboard's keys
// by default, or taps on the touch controls.
import {pixelOf, pixelBecomes, sleep} from './chromium.mjs';

// Keys from the keyboard: `down` a soft drop, `press` a key by its name, `type` text,
// `erase` Backspace so many times, `any` a key that does nothing else where any key is
// asked for.
export const keyboardOf = (page) => ({
  any: 'x',
  press: async (name) => { await page.keyboard.press(name); await sleep(120); },
  down: () => page.keyboard.press('ArrowDown'),
  type: (text) => page.keyboard.type(text),
  erase: async (count) => { for (let i = 0; i < count; ++i) await page.keyboard.press('Backspace'); },
});

export function gameSteps(fail) {
  const waitFor = async (page, x, y, colour, what, seconds = 20) => {
    if (await pixelBecomes(page, x, y, colour, seconds)) return true;
    fail(`${what}: pixel (${x}, ${y}) is ${await pixelOf(page, x, y)}, expected ${colour}; keys waiting in the page: ` +
         await page.evaluate(() => JSON.stringify(Module.vexelKeys)));
    await page.screenshot({path: 'web-test-failure.png'});
    return false;
  };

  const openToStartMenu = async (page, keys = keyboardOf(page)) => {
    if (!await waitFor(page, 66, 92, 'FF0000', 'the splash', 15)) return false;
    await keys.press(' ');
    return waitFor(page, 300, 250, '00AA00', 'the start menu', 20);
  };

  // From play: soft drops until the well is full and the message box stands in the well,
  // then the name for the table. The box waits for a key pressed after it is shown: a
  // Down that reached the page after it was drawn may have answered it already, and the
  // name entry stands there instead, with the Downs pressed while it zoomed in typed as
  // "P"s (Down's second code): they are erased before the name is typed. A drop goes on
  // by itself, so a Down every quarter of a second is enough. True once the table is shown.
  const playToTheTable = async (page, name, keys = keyboardOf(page)) => {
    const nameEntry = async () => await pixelOf(page, 102, 250) === 'FFFFFF';
    // The box: its white frame's left edge beside its blue, where the well's cells (which
    // the fill paints in all colours) have no edge.
    const messageBox = async () => await pixelOf(page, 351, 240) === 'FFFFFF' && await pixelOf(page, 360, 210) === '5555FF';
    let over = false;
    for (const start = Date.now(); Date.now() - start < 90000 && !over;) {
      await keys.down();
      for (const until = Date.now() + 250; Date.now() < until && !over;) over = await messageBox() || await nameEntry();
    }
    if (!over) {
      fail('the game did not end');
      return false;
    }
    // Long enough for the name entry's frame to zoom in; the box still there waits for a key.
    await sleep(1500);
    if (await messageBox()) await keys.press(keys.any);
    if (!await waitFor(page, 102, 250, 'FFFFFF', 'name entry', 20)) return false;
    await keys.erase(20);
    await keys.type(name);
    await keys.press('Enter');
    return waitFor(page, 10, 10, '00AAAA', 'the high-score table', 20);
  };

  return {waitFor, openToStartMenu, playToTheTable};
}
