// The page's part of the game, run before the program: the canvas and its scaling, the
// sound, full screen, and the game folder kept in the browser's IndexedDB. What it must
// know of the game comes from facts.js, written from the game's own constants.
var Module = typeof Module !== 'undefined' ? Module : {};
var width = VexelFacts.screenWidth, height = VexelFacts.screenHeight;

// The page cannot work without a function of the runtime that it wraps: said in one
// line, on the page and in the console, and nothing more is done.
Module.vexelRequire = function (owner, path) {
  var value = path.split('.').slice(1).reduce(function (at, name) { return at && at[name]; }, owner);
  if (typeof value === 'function') return;
  var message = 'vexel: the page cannot start: this build of the runtime has no ' + path;
  console.error(message);
  var ended = document.getElementById('ended');
  ended.textContent = message;
  ended.style.display = 'block';
  throw new Error(message);
};

Module.canvas = document.getElementById('screen');
Module.canvas.width = width;
Module.canvas.height = height;
// A canvas drawn in small pieces, shown without waiting for the rest of the page.
Module.vexelContext = Module.canvas.getContext('2d', {desynchronized: true, alpha: false});

// The largest whole multiple of the picture that fits the page, on black; smaller pages
// get the picture shrunk to fit.
Module.vexelScale = function () {
  var scale = Math.floor(Math.min(window.innerWidth / width, window.innerHeight / height));
  var shown = scale >= 1 ? width * scale : Math.min(window.innerWidth, window.innerHeight * width / height);
  Module.canvas.style.width = shown + 'px';
  Module.canvas.style.height = (shown * height / width) + 'px';
};
window.addEventListener('resize', Module.vexelScale);
Module.vexelScale();

Module.vexelFullScreen = function () {
  if (document.fullscreenElement) document.exitFullscreen();
  else document.documentElement.requestFullscreen().catch(function () {});
};
Module.canvas.addEventListener('dblclick', Module.vexelFullScreen);

// The speaker: a square wave of Web Audio. Browsers start sound only after the player
// has touched the page, so the sound is made ready at the first key or touch. Between
// tones the sound is suspended once a short silence is over, so no audio thread runs
// while the game is silent, and resumed when the next tone starts.
Module.vexelAudioState = null;
Module.vexelStartAudio = function () {
  if (Module.vexelAudioState) return;
  var AudioContext = window.AudioContext || window.webkitAudioContext;
  if (!AudioContext) return;
  var context = new AudioContext();
  var oscillator = context.createOscillator();
  var gain = context.createGain();
  oscillator.type = 'square';
  gain.gain.value = 0;
  oscillator.connect(gain).connect(context.destination);
  oscillator.start();
  Module.vexelAudioState = {context: context, oscillator: oscillator, gain: gain, suspending: null};
  Module.vexelSuspendLater();
};
Module.vexelSilenceGap = 60;  // milliseconds of silence before the sound is suspended
Module.vexelSuspendLater = function () {
  var audio = Module.vexelAudioState;
  clearTimeout(audio.suspending);
  audio.suspending = setTimeout(function () { audio.suspending = null; audio.context.suspend(); }, Module.vexelSilenceGap);
};
// A tone of the given pitch, or silence for 0.
Module.vexelTone = function (hertz) {
  var audio = Module.vexelAudioState;
  if (!audio) return;
  var now = audio.context.currentTime;
  if (hertz > 0) {
    clearTimeout(audio.suspending);
    audio.suspending = null;
    if (audio.context.state !== 'running') audio.context.resume();
    audio.oscillator.frequency.setValueAtTime(hertz, now);
    audio.gain.gain.setValueAtTime(0.08, now);
  } else {
    audio.gain.gain.setValueAtTime(0, now);
    Module.vexelSuspendLater();
  }
};
window.addEventListener('pointerdown', Module.vexelStartAudio);

// The game folder: /vexel, kept in IndexedDB. The shipped files come with the page
// (/shipped); the high scores are copied only when the folder has none, the picture file
// and the marker always follow the page.
Module.preRun = Module.preRun || [];
// The runtime runs these in the reverse order of their pushing: each checks first what
// it uses or wraps.
Module.preRun.push(function () {
  ['FS.mkdir', 'FS.mount', 'FS.syncfs', 'FS.chdir', 'FS.readFile', 'FS.writeFile'].forEach(function (path) {
    Module.vexelRequire(FS, path);
  });
  FS.mkdir('/vexel');
  FS.mount(IDBFS, {}, '/vexel');
  addRunDependency('game-folder');
  FS.syncfs(true, function () {
    VexelFacts.shippedFiles.forEach(function (name) {
      var target = '/vexel/' + name;
      if (name === VexelFacts.highScoreFile && FS.analyzePath(target).exists) return;
      FS.writeFile(target, FS.readFile('/shipped/' + name));
    });
    FS.chdir('/vexel');
    removeRunDependency('game-folder');
  });
});

// Written files are renamed into place whole; at each such rename the folder goes to
// IndexedDB in one transaction, so a reload keeps the old file or the new one. A file on
// its way (the writer's temporary: its target's name and a few characters more) never
// goes there: the runtime keeps the folder at the writer's fsync too, before the rename,
// and a page closed between the two would keep the temporary for good.
Module.vexelTemporary = function (path) {
  var name = path.slice(path.lastIndexOf('/') + 1);
  return VexelFacts.writtenFiles.some(function (target) {
    return name.length === target.length + VexelFacts.temporaryLength && name.indexOf(target + '.') === 0;
  });
};
Module.preRun.push(function () {
  Module.vexelRequire(IDBFS, 'IDBFS.getLocalSet');
  var localSet = IDBFS.getLocalSet;
  IDBFS.getLocalSet = function (mount, callback) {
    localSet(mount, function (error, set) {
      if (!error) Object.keys(set.entries).forEach(function (path) {
        if (Module.vexelTemporary(path)) delete set.entries[path];
      });
      callback(error, set);
    });
  };
});
Module.vexelKeepFiles = function () {
  // Out of the call that wrote: the folder is read as it stands once the game waits.
  setTimeout(function () {
    FS.syncfs(false, function (error) { if (error) console.error('vexel: the game folder could not be kept: ' + error); });
  }, 0);
};
Module.preRun.push(function () {
  Module.vexelRequire(FS, 'FS.rename');
  var rename = FS.rename;
  FS.rename = function (from, to) {
    rename(from, to);
    var target = String(to).charAt(0) === '/' ? String(to) : FS.cwd() + '/' + to;
    if (target.indexOf('/vexel/') === 0) Module.vexelKeepFiles();
  };
});
Module.vexelEnded = function () {
  Module.vexelKeepFiles();
  document.getElementById('ended').style.display = 'block';
};
