// The page's part of the game, run before the program: the canvas and its scaling, the
// sound, full screen, and the game's files kept in the browser's IndexedDB. What it must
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

// Pads through the browser's Gamepad API, in its standard mapping, with the buttons
// standing for what they do on the desktop. The browser gives a pad's state only when
// asked, so the page looks at the pads a frame apart while one is connected, and not at
// all otherwise; a pad connected while the page is open works at once.
Module.vexelPadButtons = {12: 'up', 13: 'down', 14: 'left', 15: 'right', 0: 'a', 1: 'b', 9: 'start', 8: 'back'};
Module.vexelPads = {looking: null, pressed: {}};
Module.vexelLookAtPads = function () {
  var pads = navigator.getGamepads ? Array.prototype.slice.call(navigator.getGamepads()) : [];
  var any = false;
  pads.forEach(function (pad) {
    if (!pad || !pad.connected) return;
    any = true;
    var was = Module.vexelPads.pressed[pad.index] || {};
    var now = {};
    Object.keys(Module.vexelPadButtons).forEach(function (index) {
      var button = pad.buttons[index];
      now[index] = !!(button && button.pressed);
      if (now[index] && !was[index] && Module.vexelPushKey) {
        var key = VexelFacts.padKeys[Module.vexelPadButtons[index]];
        Module.vexelPushKey(key[0], key[1]);
      }
    });
    Module.vexelPads.pressed[pad.index] = now;
  });
  if (!any) {
    clearInterval(Module.vexelPads.looking);
    Module.vexelPads.looking = null;
  }
};
window.addEventListener('gamepadconnected', function () {
  if (Module.vexelPads.looking === null) Module.vexelPads.looking = setInterval(Module.vexelLookAtPads, 16);
});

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
// A tone of the given pitch, or silence for 0. While the page is hidden the game holds,
// and so does its tone: silent until the page is shown again.
Module.vexelToneNow = 0;
Module.vexelTone = function (hertz) {
  Module.vexelToneNow = hertz;
  var audio = Module.vexelAudioState;
  if (!audio || (document.hidden && hertz > 0)) return;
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
document.addEventListener('visibilitychange', function () {
  var hertz = Module.vexelToneNow;
  if (!Module.vexelAudioState || hertz === 0) return;
  Module.vexelTone(document.hidden ? 0 : hertz);
  Module.vexelToneNow = hertz;
});

// The game folder: /vexel in the page's memory. The shipped files come with the page
// (/shipped) and follow it; the files the game writes are kept in IndexedDB, each as that
// one file (the database "vexel", its store "files", the file's name its key), so a page
// never changes a file it did not write. Before each read of one of them the page takes
// it from IndexedDB again, so it sees what another page of the game wrote meanwhile; and
// the table's read, insert and write hold a lock that spans the pages (see WebFiles).
Module.vexelFolder = {
  database: null,
  warned: false,
  kept: function (name) { return VexelFacts.writtenFiles.indexOf(name) >= 0; },
  open: function () {
    if (!this.database) this.database = new Promise(function (resolve, reject) {
      if (!window.indexedDB) throw new Error('this browser has no IndexedDB');
      const request = indexedDB.open('vexel', 1);
      request.onupgradeneeded = function () {
        request.result.createObjectStore('files');
        Module.vexelFolder.created = true;
      };
      request.onsuccess = function () { resolve(request.result); };
      request.onerror = function () { reject(request.error); };
    });
    return this.database;
  },
  // One transaction on the store; its result once it is committed.
  transact: async function (mode, action) {
    const transaction = (await this.open()).transaction('files', mode);
    const request = action(transaction.objectStore('files'));
    return new Promise(function (resolve, reject) {
      transaction.oncomplete = function () { resolve(request.result); };
      transaction.onerror = transaction.onabort = function () { reject(transaction.error); };
    });
  },
  warn: function (error) {
    if (!this.warned) console.error('vexel: the game folder cannot be kept in this browser: ' + error);
    this.warned = true;
  },
  // Every kept file into the folder, at the start.
  load: async function () {
    try {
      if ((await this.open()) && this.created) await this.takeOver();
      const names = await this.transact('readonly', function (store) { return store.getAllKeys(); });
      const files = await this.transact('readonly', function (store) { return store.getAll(); });
      names.forEach(function (name, i) {
        if (Module.vexelFolder.kept(name)) FS.writeFile('/vexel/' + name, files[i]);
      });
    } catch (error) { this.warn(error); }
  },
  // Earlier builds of the page kept the whole folder in one database of the runtime's
  // ("/vexel", its store "FILE_DATA", a file's path its key): the game's files found
  // there come into the new store once, when it is made. That database is left as it is.
  takeOver: async function () {
    const old = await new Promise(function (resolve) {
      const request = indexedDB.open('/vexel');
      request.onupgradeneeded = function () { request.transaction.abort(); };  // there is none
      request.onsuccess = function () { resolve(request.result); };
      request.onerror = function () { resolve(null); };
    });
    if (!old || !old.objectStoreNames.contains('FILE_DATA')) return;
    const entries = await new Promise(function (resolve) {
      const found = [];
      const cursor = old.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').openCursor();
      cursor.onsuccess = function () {
        if (!cursor.result) { resolve(found); return; }
        found.push([String(cursor.result.key), cursor.result.value]);
        cursor.result.continue();
      };
      cursor.onerror = function () { resolve(found); };
    });
    old.close();
    for (const [path, entry] of entries) {
      const name = path.slice(path.lastIndexOf('/') + 1);
      if (path === '/vexel/' + name && this.kept(name) && entry && entry.contents instanceof Uint8Array)
        await this.store(name, entry.contents);
    }
  },
  // The file as IndexedDB holds it now, into the folder; the folder's copy stays when
  // IndexedDB holds none.
  fetch: async function (name) {
    if (!this.kept(name)) return;
    try {
      const contents = await this.transact('readonly', function (store) { return store.get(name); });
      if (contents instanceof Uint8Array) FS.writeFile('/vexel/' + name, contents);
    } catch (error) { this.warn(error); }
  },
  // True once the file is committed, whole.
  store: async function (name, contents) {
    try {
      await this.transact('readwrite', function (store) { return store.put(contents, name); });
      return true;
    } catch (error) {
      this.warn(error);
      return false;
    }
  },
  // The lock of the game folder, shared by every page of the game: true once it is held,
  // false when another page kept it for longer than a second. A page that cannot lock
  // (no Web Locks, as on a page not served securely) counts as locked: its writes stay
  // whole all the same.
  release: null,
  lock: function () {
    if (!navigator.locks) return Promise.resolve(true);
    return new Promise(function (resolve) {
      const giveUp = new AbortController();
      const timer = setTimeout(function () { giveUp.abort(); }, 1000);
      navigator.locks.request('vexel-game-folder', {signal: giveUp.signal}, function () {
        clearTimeout(timer);
        resolve(true);
        return new Promise(function (release) { Module.vexelFolder.release = release; });
      }).catch(function () { resolve(false); });
    });
  },
  unlock: function () {
    if (this.release) this.release();
    this.release = null;
  }
};
// The kept files are loaded while the runtime makes ready; once all it waits for is
// there (the shipped files too), the shipped files join them: the picture file and the
// marker always, the table only when none was kept.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ['FS.mkdir', 'FS.chdir', 'FS.readFile', 'FS.writeFile', 'FS.analyzePath'].forEach(function (path) {
    Module.vexelRequire(FS, path);
  });
  FS.mkdir('/vexel');
  addRunDependency('game-folder');
  Module.vexelFolder.load().then(function () { removeRunDependency('game-folder'); });
});
Module.onRuntimeInitialized = function () {
  VexelFacts.shippedFiles.forEach(function (name) {
    const target = '/vexel/' + name;
    if (name === VexelFacts.highScoreFile && FS.analyzePath(target).exists) return;
    FS.writeFile(target, FS.readFile('/shipped/' + name));
  });
  FS.chdir('/vexel');
};
Module.vexelEnded = function () {
  document.getElementById('ended').style.display = 'block';
};
