// The page's part of the game, run before the program: the canvas and its scaling, full
// screen, and what the page says when the game cannot load or has ended. What it must know
// of the game comes from facts.js, written from the game's own constants; the page's other
// parts, each in a script of its own, run after it: keys.js (the keyboard and the page's
// controls), touch.js, pads.js, replays.js, sound.js and files.js (the game folder), and
// offline.js (playing without the network).
var Module = typeof Module !== 'undefined' ? Module : {};
var width = VexelFacts.screenWidth, height = VexelFacts.screenHeight;

// The page cannot work without a function of the runtime that it wraps: said in one
// line, on the page and in the console, and nothing more is done.
Module.vexelRequire = function (owner, path) {
  var value = path.split('.').slice(1).reduce(function (at, name) { return at && at[name]; }, owner);
  if (typeof value === 'function') return;
  var message = 'vexel: the page cannot start: this build of the runtime has no ' + path;
  Module.vexelCannotLoad(message, message);
  throw new Error(message);
};
Module.vexelSayEnded = function (sentence) {
  var ended = document.getElementById('ended');
  ended.textContent = sentence;
  ended.style.display = 'block';
};

// A program that cannot load (vexel.wasm or vexel.data missing, blocked or damaged, or a
// browser without WebAssembly) would leave the page black with the reason in the console
// alone: the page says it in one sentence, with what to try, the first reason only.
Module.vexelStarted = false;
Module.vexelCannotLoad = function (sentence, said) {
  if (Module.vexelLoadFailed) return;
  Module.vexelLoadFailed = true;
  console.error(said);
  Module.vexelSayEnded(sentence);
};
Module.vexelNotArrived = 'The game could not be loaded: a file of it did not arrive whole. ' +
  'Reload the page; if that does not help, try again later, or without an add-on that blocks downloads.';
if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
  Module.vexelCannotLoad('This browser cannot run the game: it has no WebAssembly, or it is turned off. ' +
                         'Turn it on, or use a current Firefox, Chrome, Edge or Safari.', 'vexel: no WebAssembly here');
}
// The runtime gives up on a program that did not arrive or does not compile here...
Module.onAbort = function (what) {
  if (!Module.vexelStarted) Module.vexelCannotLoad(Module.vexelNotArrived, 'vexel: the program cannot load: ' + what);
  else Module.vexelSayEnded('The game stopped with an error. Reload the page to play again.');
};
// ... and a script or the data that did not arrive, or a download of the program that
// was refused, is an error of the page before the program starts (a file's own error
// event, caught on its way to the page, or a promise that nothing waited for).
window.addEventListener('error', function (event) {
  if (Module.vexelStarted) return;
  const file = event.target && event.target.src;
  Module.vexelCannotLoad(Module.vexelNotArrived, 'vexel: the game cannot load: ' + (file ? file + ' did not arrive' : event.message));
}, true);
window.addEventListener('unhandledrejection', function (event) {
  if (!Module.vexelStarted) Module.vexelCannotLoad(Module.vexelNotArrived, 'vexel: the game cannot load: ' + event.reason);
});

Module.canvas = document.getElementById('screen');
Module.canvas.width = width;
Module.canvas.height = height;
// A canvas drawn in small pieces, shown without waiting for the rest of the page.
Module.vexelContext = Module.canvas.getContext('2d', {desynchronized: true, alpha: false});

// Is this a touch screen? Then the page shows its controls beside or under the picture.
// A first touch shows them too, on a device that did not say it has a touch screen.
Module.vexelTouchScreen = function () {
  return navigator.maxTouchPoints > 0 || 'ontouchstart' in window || matchMedia('(pointer: coarse)').matches;
};
Module.vexelShowTouch = function () {
  document.body.classList.add('touch-screen');
  Module.vexelScale();
};

// The largest whole multiple of the picture that fits beside the controls and above the
// line under them, on black; a smaller space gets the picture shrunk to fit.
Module.vexelScale = function () {
  const touch = document.body.classList.contains('touch-screen');
  const wide = window.innerWidth > window.innerHeight;
  document.body.classList.toggle('wide', touch && wide);
  document.body.classList.toggle('tall', touch && !wide);
  const gap = 12, arrows = document.getElementById('arrows'), buttons = document.getElementById('buttons');
  let across = window.innerWidth, down = window.innerHeight - document.getElementById('bar').offsetHeight;
  if (touch && wide) across -= arrows.offsetWidth + buttons.offsetWidth + 2 * gap;
  if (touch && !wide) down -= Math.max(arrows.offsetHeight, buttons.offsetHeight) + gap;
  const scale = Math.floor(Math.min(across / width, down / height));
  const shown = scale >= 1 ? width * scale : Math.max(1, Math.min(across, down * width / height));
  Module.canvas.style.width = shown + 'px';
  Module.canvas.style.height = (shown * height / width) + 'px';
};
window.addEventListener('resize', Module.vexelScale);
if (Module.vexelTouchScreen()) document.body.classList.add('touch-screen');
Module.vexelScale();

Module.vexelFullScreen = function () {
  if (document.fullscreenElement) document.exitFullscreen();
  else document.documentElement.requestFullscreen().catch(function () {});
};
Module.canvas.addEventListener('dblclick', Module.vexelFullScreen);

Module.vexelEnded = function () {
  document.getElementById('ended').style.display = 'block';
};
