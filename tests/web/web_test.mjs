// The web build in Debian's headless Chromium: the count-down, the splash, the start
// menu and its tone, play, the pause screen, a key held while the page loses focus, the
// in-game menu, a game played to its end, a name for the table, the table kept over a
// reload of the page, saves cut short by reloads, and two pages of the game at once. Pixels are read from the canvas at
// the game's own coordinates, and where the game waits for a key the whole canvas is
// compared with the picture the game drew.
//   node web_test.mjs URL
import {launchChromium, pixelOf, sleep} from './chromium.mjs';
import {gameSteps} from './game_steps.mjs';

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

const pixel = (x, y, on = page) => pixelOf(on, x, y);
const steps = gameSteps(fail);
const waitFor = (x, y, colour, what, seconds = 20, on = page) => steps.waitFor(on, x, y, colour, what, seconds);
const key = async (name, on = page) => { await on.keyboard.press(name); await sleep(120); };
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

const openToStartMenu = (on = page) => steps.openToStartMenu(on);
const playToTheTable = (name, on = page) => steps.playToTheTable(on, name);

// The first line of the table as the page's folder holds it after a load.
const tableOf = (on) => on.evaluate(() => {
  try { return new TextDecoder().decode(FS.readFile('/vexel/vexel.his')).split('\r\n'); } catch (e) { return []; }
});
const loaded = (on) => on.waitForFunction(() => typeof FS !== 'undefined' && FS.analyzePath('/vexel/EGAVGA.BGI').exists &&
                                          FS.cwd() === '/vexel', {timeout: 10000});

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
  // In play, hidden, the page holds the game's clock: no pass runs until it is shown again.
  const hide = (hidden) => page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => hidden});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const passes = () => page.evaluate(() => Module._vexelPasses());
  await hide(true);
  await sleep(200);
  const hiddenPasses = await passes();
  await sleep(2000);
  const passesWhileHidden = await passes() - hiddenPasses;
  await hide(false);
  await sleep(1000);
  const passesShown = await passes() - hiddenPasses - passesWhileHidden;
  console.log(`hidden for 2 s: ${passesWhileHidden} passes; shown again, ${passesShown} passes in a second`);
  if (passesWhileHidden > 0) fail(`${passesWhileHidden} passes ran while the page was hidden`);
  if (passesShown < 500 || passesShown > 1500) fail(`${passesShown} passes in the second after the page was shown again`);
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
  if (await playToTheTable('Web')) {
    await sleep(2000);  // the table's frame zooms in for almost two seconds
    await showsTheGame('the high-score table');
    // No scores service at this page's origin: the page offers no world table.
    if (await page.evaluate(() => document.getElementById('world').style.display !== 'none'))
      fail('the page offers to send the run with no service to send it to');
    // The table is kept in IndexedDB: after a reload the game folder still holds it.
    await sleep(500);
    await page.reload();
    await loaded(page).catch(() => {});
    const table = await tableOf(page);
    console.log('after a reload the table holds: ' + JSON.stringify(table[0]));
    if (!/^\d+ Web$/.test(table[0])) fail('the new high score, named exactly Web, did not survive the reload');
  }
}

// A save into slot 0 and the page reloaded by itself: before IndexedDB was given the
// slot, while it takes it, or a few milliseconds after it holds it. What the browser keeps
// is the slot as it was before or the whole new one, and nothing but the game's files.
const slot = () => page.evaluate(async () => {
  const path = '/vexel/vexel0.sav';
  const names = await Module.vexelFolder.transact('readonly', store => store.getAllKeys());
  return {names, contents: FS.analyzePath(path).exists ? new TextDecoder().decode(FS.readFile(path)) : null};
});
const reloadDuringSave = (when) => page.evaluate((when) => {
  sessionStorage.removeItem('written');
  const folder = Module.vexelFolder, store = folder.store;
  folder.store = (name, contents) => {
    if (name !== 'vexel0.sav') return store.call(folder, name, contents);
    sessionStorage.setItem('written', new TextDecoder().decode(contents));
    if (when === 'before it is kept') {
      location.reload();
      return new Promise(() => {});
    }
    const kept = store.call(folder, name, contents);
    if (when === 'while it is kept') location.reload();
    else kept.then(() => setTimeout(() => location.reload(), when));
    return kept;
  };
}, when);
let before = null;
for (const [round, when] of ['before it is kept', 'while it is kept', 0, 1, 3].entries()) {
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
  await loaded(page);
  const kept = await slot(), written = await page.evaluate(() => sessionStorage.getItem('written'));
  const which = written !== null && kept.contents === written ? 'the new one' : kept.contents === old ? 'the old one' : 'neither';
  console.log(`reloaded ${typeof when === 'number' ? when + ' ms after IndexedDB held it' : when}: the slot is ${which}`);
  if (which === 'neither') fail(`a reload during a save left a slot of ${kept.contents?.length} bytes`);
  if (written !== null && written === old) fail('the save wrote what the slot held before');
  if (typeof when === 'number' && which !== 'the new one') fail('a save IndexedDB held was lost at a reload');
  const strangers = kept.names.filter(name => !['vexel.his', 'vexel0.sav'].includes(name));
  if (strangers.length > 0) fail('IndexedDB holds ' + strangers.join(', '));
  before = kept.contents;
}

// Two pages of the game at once, both opened before either wrote: one saves a game, then
// each ends a game with a name. Both names are in the table, and the save is still there:
// a page writes only its own file, and reads the table again under the folder's lock.
const other = await browser.newPage();
await other.setViewport({width: 1400, height: 1050});
other.on('pageerror', error => fail('the second page: ' + error.message));
// Only the page in front can be seen, and a hidden page holds its game: each is brought
// to the front before it is played.
await page.reload();
await other.goto(url);
const bothOpen = await page.bringToFront().then(() => openToStartMenu(page)) &&
                 await other.bringToFront().then(() => openToStartMenu(other));
if (bothOpen) {
  await page.bringToFront();
  await key('Enter'); await sleep(400); await key('Space'); await sleep(1000);
  await key('Escape');
  if (await waitFor(320, 2, '0000AA', 'the in-game menu of the first page')) {
    for (let i = 0; i < 4; ++i) await key('ArrowDown');  // SAVE GAME
    await key('Enter'); await sleep(2000);  // the dialog zooms in
    await key('ArrowDown'); await key('Enter'); await sleep(2500);  // slot 1; "Game Saved" for two seconds
    for (let i = 0; i < 4; ++i) await key('ArrowUp');  // CONTINUE
    await key('Enter');
  }
  const saved = await page.evaluate(() => FS.analyzePath('/vexel/vexel1.sav').exists &&
                                          new TextDecoder().decode(FS.readFile('/vexel/vexel1.sav')));
  if (!saved) fail('the first page did not save into slot 1');
  await other.bringToFront();
  await key('Enter', other); await sleep(400); await key('Space', other); await sleep(1000);
  const secondEnded = await playToTheTable('Two', other);
  await page.bringToFront();
  if (secondEnded && await playToTheTable('One')) {
    const third = await browser.newPage();
    await third.goto(url);
    await loaded(third);
    const table = await tableOf(third);
    const slotNow = await third.evaluate(() => FS.analyzePath('/vexel/vexel1.sav').exists &&
                                                 new TextDecoder().decode(FS.readFile('/vexel/vexel1.sav')));
    console.log('two pages at once: the table holds ' + JSON.stringify(table.slice(0, 3)) +
                `; the first page's save is ${slotNow === saved ? 'still there' : 'lost'}`);
    if (!table.some(line => / One$/.test(line)) || !table.some(line => / Two$/.test(line)))
      fail('two pages at once: a name was lost from the table');
    if (slotNow !== saved) fail("two pages at once: the first page's save was lost");
    await third.close();
  }
}
await other.close();

// A pad in the browser's standard mapping (a scripted Gamepad object), connected while
// the page is open: its A ends the splash as Enter does. Then the keys the page takes
// with modifiers: a character typed with AltGr (reported as Ctrl and Alt) arrives as the
// character, Ctrl+C does not, and Alt+Enter switches full screen without reaching the game.
const padPage = await browser.newPage();
await padPage.setViewport({width: 1400, height: 1050});
padPage.on('pageerror', error => fail('the pad page: ' + error.message));
await padPage.goto(url);
if (await waitFor(66, 92, 'FF0000', 'the splash, for the pad', 15, padPage)) {
  await padPage.evaluate(() => {
    const buttons = Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}));
    window.testPad = {index: 0, id: 'scripted pad', connected: true, mapping: 'standard', buttons, axes: [0, 0, 0, 0]};
    navigator.getGamepads = () => [window.testPad];
    window.dispatchEvent(new Event('gamepadconnected'));
  });
  const press = async (button) => {
    await padPage.evaluate((button) => { window.testPad.buttons[button].pressed = true; }, button);
    await sleep(100);
    await padPage.evaluate((button) => { window.testPad.buttons[button].pressed = false; }, button);
    await sleep(100);
  };
  await press(0);  // A
  if (await waitFor(300, 250, '00AA00', "the start menu after the pad's A", 10, padPage)) {
    const taken = await padPage.evaluate(() => {
      const seen = [];
      const keys = Module.vexelKeys;
      keys.push = function (key) { seen.push(key.slice(0, 2)); return Array.prototype.push.call(this, key); };
      let full = 0;
      Module.vexelFullScreen = () => { ++full; };
      const send = (init) => window.dispatchEvent(new KeyboardEvent('keydown', Object.assign({cancelable: true}, init)));
      send({key: '@', ctrlKey: true, altKey: true});
      send({key: 'c', ctrlKey: true});
      send({key: 'Enter', altKey: true});
      return {seen, full};
    });
    console.log(`keys with modifiers: ${JSON.stringify(taken.seen)} reached the game, full screen switched ${taken.full} time(s)`);
    if (JSON.stringify(taken.seen) !== '[[64,0]]') fail('AltGr+2 should type @ and nothing else should reach the game');
    if (taken.full !== 1) fail('Alt+Enter did not switch full screen');
  }
  // The d-pad's Down moves the start menu's choice as the arrow does: the game reads it
  // as the scan code of Down.
  await padPage.evaluate(() => {
    const seen = [];
    const keys = Module.vexelKeys;
    keys.push = function (key) { seen.push(key.slice(0, 2)); return Array.prototype.push.call(this, key); };
    window.padSeen = seen;
  });
  await press(13);  // the d-pad's Down
  const seen = await padPage.evaluate(() => window.padSeen);
  if (JSON.stringify(seen) !== JSON.stringify([[0, 80]])) fail(`the d-pad's Down gave ${JSON.stringify(seen)}, not [[0, 80]]`);
}
await padPage.close();

// A runtime without a function the page uses: the page says which, in one line, and
// goes no further.
const lacking = await browser.newPage();
await lacking.evaluateOnNewDocument(() => {
  let kept;
  Object.defineProperty(window, 'FS', {configurable: true, get: () => kept,
                                       set: value => { delete value.chdir; kept = value; }});
});
await lacking.goto(url);
const said = await lacking.waitForFunction(() => {
  const ended = document.getElementById('ended');
  return ended && ended.style.display === 'block' && ended.textContent;
}, {timeout: 10000}).then(handle => handle.jsonValue(), () => '');
console.log(`without FS.chdir the page says: ${JSON.stringify(said)}`);
if (said !== 'vexel: the page cannot start: this build of the runtime has no FS.chdir')
  fail('a runtime without FS.chdir was not named in one line');
await lacking.close();

// A program that cannot load: the page says so in one sentence, with what to try.
const notArrived = 'The game could not be loaded: a file of it did not arrive whole. ' +
  'Reload the page; if that does not help, try again later, or without an add-on that blocks downloads.';
const noWasm = 'This browser cannot run the game: it has no WebAssembly, or it is turned off. ' +
  'Turn it on, or use a current Firefox, Chrome, Edge or Safari.';
const loadFailures = [
  ['vexel.wasm missing', 'vexel.wasm', (request) => request.respond({status: 404, body: ''}), notArrived],
  ['vexel.wasm blocked', 'vexel.wasm', (request) => request.abort('blockedbyclient'), notArrived],
  ['vexel.wasm damaged', 'vexel.wasm', (request) => request.respond({status: 200, contentType: 'application/wasm',
                                                                   body: Buffer.from('\0asm damaged')}), notArrived],
  ['vexel.data missing', 'vexel.data', (request) => request.respond({status: 404, body: ''}), notArrived],
  ['vexel.js missing', 'vexel.js', (request) => request.respond({status: 404, body: ''}), notArrived],
  ['no WebAssembly', null, null, noWasm],
];
for (const [what, file, answer, sentence] of loadFailures) {
  // A context of its own, where no service worker of the site answers in the server's place.
  const context = await browser.createBrowserContext();
  const failing = await context.newPage();
  if (file) {
    await failing.setRequestInterception(true);
    failing.on('request', request => request.url().endsWith('/' + file) ? answer(request) : request.continue());
  } else {
    await failing.evaluateOnNewDocument(() => { delete window.WebAssembly; });
  }
  await failing.goto(url);
  const said = await failing.waitForFunction(() => {
    const ended = document.getElementById('ended');
    return ended.style.display === 'block' && ended.textContent;
  }, {timeout: 10000}).then(handle => handle.jsonValue(), () => '');
  console.log(`${what}: the page says ${JSON.stringify(said)}`);
  if (said !== sentence) fail(`${what}: the page does not say why the game cannot load`);
  await context.close();
}

// The page from the keyboard: the game has the focus at the start and takes its keys;
// Tab and Shift+Tab go round the replay controls and back to the game; a control with
// the focus takes its own keys (Enter and Space press a button, an arrow changes the
// speed) and none of them reaches the game. The canvas has a name, and the typing box
// for a phone's keyboard is not there on a desktop.
const keysPage = await browser.newPage();
await keysPage.setViewport({width: 1400, height: 1050});
keysPage.on('pageerror', error => fail('the keyboard page: ' + error.message));
await keysPage.goto(url);
if (await waitFor(66, 92, 'FF0000', 'the splash, for the keyboard', 15, keysPage)) {
  await keysPage.evaluate(() => {
    window.gameKeys = [];
    const keys = Module.vexelKeys;
    keys.push = function (key) { window.gameKeys.push(key[0] || key[1]); return Array.prototype.push.call(this, key); };
    window.downloads = 0;
    Module.vexelReplays.download = () => { ++window.downloads; };
  });
  const focused = () => keysPage.evaluate(() => document.activeElement.id || document.activeElement.tagName);
  const taken = () => keysPage.evaluate(() => window.gameKeys.splice(0));
  const journey = [
    // [keys pressed, the focus after them, keys that reached the game]
    [[], 'screen', []],
    [['x'], 'screen', [120]],
    [['Tab'], 'keep-run', []],
    [['Enter', 'Space', 'x'], 'keep-run', []],
    [['Tab'], 'play-replay', []],
    [['Tab'], 'replay-speed', []],
    [['ArrowDown'], 'replay-speed', []],
    [['Tab'], 'screen', []],
    [['ArrowLeft'], 'screen', [75]],
    [['Shift+Tab'], 'replay-speed', []],
    [['Shift+Tab', 'Shift+Tab', 'Shift+Tab'], 'screen', []],
  ];
  for (const [pressed, focus, reached] of journey) {
    for (const name of pressed) {
      const [modifier, key] = name.includes('+') ? name.split('+') : [null, name];
      if (modifier) await keysPage.keyboard.down(modifier);
      await keysPage.keyboard.press(key);
      if (modifier) await keysPage.keyboard.up(modifier);
      await sleep(80);
    }
    const now = await focused(), keys = await taken();
    if (now !== focus || JSON.stringify(keys) !== JSON.stringify(reached))
      fail(`after ${pressed.join(', ') || 'the start'} the focus is on ${now} and the game took ${JSON.stringify(keys)}, ` +
           `not ${focus} and ${JSON.stringify(reached)}`);
  }
  // A control used with the mouse gives the focus back to the game.
  await keysPage.click('#keep-run');
  await keysPage.keyboard.press('ArrowRight');
  const afterClick = await focused(), clickedKeys = await taken();
  if (afterClick !== 'screen' || JSON.stringify(clickedKeys) !== '[77]')
    fail(`after a click on "Download this run" the focus is on ${afterClick} and the game took ${JSON.stringify(clickedKeys)}`);
  const state = await keysPage.evaluate(() => ({
    downloads: window.downloads, speed: document.getElementById('replay-speed').value,
    typing: getComputedStyle(document.getElementById('typing')).display,
    button: document.getElementById('play-replay').tagName,
  }));
  console.log('from the keyboard: ' + JSON.stringify(state));
  if (state.downloads !== 3) fail(`Enter, Space and a click on "Download this run" downloaded ${state.downloads} times, not 3`);
  if (state.speed !== '2') fail(`Down on the speed list chose ${state.speed}, not 2`);
  if (state.typing !== 'none') fail('the typing box is there on a desktop');
  if (state.button !== 'BUTTON') fail('"Play a replay" is no button');
  // Enter on "Play a replay..." opens the file chooser: the button hands the press to the
  // hidden file input while the press still counts as the player's (without that the
  // browser shows no chooser), and the browser's chooser opens.
  const said = [];
  keysPage.on('console', message => said.push(message.text()));
  await keysPage.evaluate(() => {
    window.chooserAsked = [];
    document.getElementById('open-replay').addEventListener('click', event => {
      window.chooserAsked.push({active: navigator.userActivation.isActive});
    }, true);
  });
  await keysPage.focus('#play-replay');
  const chooser = keysPage.waitForFileChooser({timeout: 10000}).then(() => true, () => false);
  // The browser takes up its watch for choosers a moment after it is asked: a press sent at
  // once may open an unwatched chooser now and then, which no test sees.
  await sleep(500);
  await keysPage.keyboard.press('Enter');
  const opened = await chooser;
  const asked = await keysPage.evaluate(() => ({asked: window.chooserAsked, focus: document.activeElement.id,
                                                visible: document.visibilityState, focused: document.hasFocus()}));
  if (asked.asked.length !== 1 || !asked.asked[0].active)
    fail(`Enter on "Play a replay" asked the file input ${JSON.stringify(asked)}, not once as the player's press`);
  if (!opened)
    fail(`Enter on "Play a replay" did not open the file chooser (${JSON.stringify(asked)}; the page said ${JSON.stringify(said)})`);
  const canvas = await keysPage.$('#screen');
  const named = await keysPage.accessibility.snapshot({root: canvas, interestingOnly: false});
  console.log(`the canvas for assistive technology: ${JSON.stringify(named && {role: named.role, name: named.name})}`);
  if (!named || !named.name) fail('the canvas has no accessible name');
}
await keysPage.close();

// Without IndexedDB (a private window, storage turned off), or with one that refuses to
// open: the page says once that scores and saves are not kept, and the game plays.
const noStorage = [
  ['no IndexedDB', () => { delete window.indexedDB; }],
  ['an IndexedDB that refuses', () => {
    IDBFactory.prototype.open = function () {
      const request = {};
      setTimeout(() => { request.error = new DOMException('refused', 'InvalidStateError'); request.onerror?.(); });
      return request;
    };
  }],
];
for (const [what, take] of noStorage) {
  const bare = await browser.newPage();
  await bare.setViewport({width: 1400, height: 1050});
  bare.on('pageerror', error => fail(`${what}: the page: ${error.message}`));
  await bare.evaluateOnNewDocument(take);
  await bare.goto(url);
  const plays = await waitFor(66, 92, 'FF0000', `the splash with ${what}`, 15, bare);
  const notice = await bare.evaluate(() => document.getElementById('notice').textContent);
  console.log(`${what}: the game ${plays ? 'plays' : 'does not play'}; the page says ${JSON.stringify(notice)}`);
  if (!/high scores and saved games are lost when the page closes/.test(notice) || notice.split('. ').length !== 1)
    fail(`${what}: the page does not say once that nothing is kept`);
  await bare.close();
}

await browser.close();
process.exit(failed ? 1 : 0);
