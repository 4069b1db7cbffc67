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

// The key the game reads for a key of the page (KeyboardEvent.key): an extended key's
// scan code, a named key's character and scan code, or a character; null for others.
Module.vexelKeyFor = function (key) {
  if (key in VexelFacts.scans) return [0, VexelFacts.scans[key]];
  if (key in VexelFacts.named) return VexelFacts.named[key];
  if (key.length === 1 && key.charCodeAt(0) < 256) return [key.charCodeAt(0), 0];
  return null;
};

Module.vexelFullScreen = function () {
  if (document.fullscreenElement) document.exitFullscreen();
  else document.documentElement.requestFullscreen().catch(function () {});
};
Module.canvas.addEventListener('dblclick', Module.vexelFullScreen);

// The keyboard. While the game (the canvas, or nothing in particular) has focus, the
// game's keys reach it; while one of the page's controls has it, keys go to that
// control. Tab and Shift+Tab go round the controls and back to the game, which has the
// focus at the start. A control used with a finger or the mouse gives the focus back to
// the game, so the next key plays.
Module.vexelControls = function () {
  return Array.prototype.filter.call(document.querySelectorAll('#bar button, #bar select'), function (control) {
    return control.offsetParent !== null;
  });
};
Module.vexelGameHasFocus = function (event) {
  const target = event.target;
  return !(target instanceof Element) || target === Module.canvas || target.id === 'typing' ||
         !target.closest('#bar');
};
Module.vexelFocusGame = function () { Module.canvas.focus({preventScroll: true}); };
window.addEventListener('keydown', function (event) {
  if (event.key !== 'Tab' || event.ctrlKey || event.altKey || event.metaKey) return;
  const controls = Module.vexelControls();
  if (controls.length === 0) return;
  const leaving = event.shiftKey ? controls[0] : controls[controls.length - 1];
  const fromGame = Module.vexelGameHasFocus(event);
  if (fromGame || event.target === leaving) {
    event.preventDefault();
    event.stopImmediatePropagation();
    if (!fromGame) Module.vexelFocusGame();
    else (event.shiftKey ? controls[controls.length - 1] : controls[0]).focus();
  }
}, true);
document.getElementById('bar').addEventListener('pointerdown', function (event) {
  if (event.target.closest('button, select')) Module.vexelPointerUsed = true;
});
Module.vexelAfterControl = function () {
  if (Module.vexelPointerUsed) Module.vexelFocusGame();
  Module.vexelPointerUsed = false;
};
Module.vexelFocusGame();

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

// The touch controls: each button is the key it names, pressed as the finger lands; an
// arrow held down repeats as a held key does. The keyboard button opens the device's
// own keyboard, for the names and the pause screen's codes: what it types arrives as
// input (its keys often come without a usable key name), one character at a time.
Module.vexelTouch = {
  repeatAfter: 300, repeatEvery: 60,  // milliseconds
  press: function (key) {
    const stroke = Module.vexelKeyFor(key);
    if (stroke && Module.vexelPushKey) Module.vexelPushKey(stroke[0], stroke[1]);
    Module.vexelStartAudio();
  },
  hold: function (button) {
    const key = button.dataset.key;
    const repeats = key.startsWith('Arrow');
    let timer = null;
    const release = function () {
      clearTimeout(timer);
      clearInterval(timer);
      button.classList.remove('held');
    };
    button.addEventListener('pointerdown', function (event) {
      event.preventDefault();
      Module.vexelShowTouch();
      release();
      button.classList.add('held');
      Module.vexelTouch.press(key);
      if (repeats) timer = setTimeout(function () {
        timer = setInterval(function () { Module.vexelTouch.press(key); }, Module.vexelTouch.repeatEvery);
      }, Module.vexelTouch.repeatAfter);
    });
    ['pointerup', 'pointercancel', 'pointerleave'].forEach(function (name) { button.addEventListener(name, release); });
    button.addEventListener('contextmenu', function (event) { event.preventDefault(); });
  }
};
document.querySelectorAll('.touch button[data-key]').forEach(Module.vexelTouch.hold);
(function () {
  const typing = document.getElementById('typing'), keyboard = document.getElementById('keyboard');
  // A space stands in the field, so that the device's backspace has something to delete.
  const ready = function () { typing.value = ' '; typing.setSelectionRange(1, 1); };
  keyboard.addEventListener('pointerdown', function (event) {
    event.preventDefault();
    if (document.activeElement === typing) typing.blur();
    else { ready(); typing.focus(); }
  });
  // A keyboard that composes words (as phones' do) sends each step of a word as input
  // ("a", "ab", "abc"): only the text it commits at the composition's end is typed, once.
  let composing = false;
  const type = function (text) {
    Array.from(text).forEach(function (character) { Module.vexelTouch.press(character); });
  };
  typing.addEventListener('compositionstart', function () { composing = true; });
  typing.addEventListener('compositionend', function (event) {
    composing = false;
    if (event.data) type(event.data);
    ready();
  });
  typing.addEventListener('input', function (event) {
    if (composing || event.isComposing || event.inputType === 'insertCompositionText') return;
    if (event.inputType === 'deleteContentBackward') Module.vexelTouch.press('Backspace');
    else if (event.data) type(event.data);
    ready();
  });
})();
window.addEventListener('pointerdown', function (event) {
  if (event.pointerType === 'touch') Module.vexelShowTouch();
});

// Replays. The page records its run as it is played, in the replay files of the desktop
// program: "Download this run" gives the run so far as one. A replay file opened here, or
// dropped on the page, ends the run (as closing the window does) and plays back at the
// chosen speed, checked as it goes; its verdict stays in the line under the picture, and
// a new run starts. The game can hand its recording out only while it sleeps or waits
// for a key (not while it reads or writes a file), so a download asked for at another
// moment waits for the next of those.
Module.vexelReplays = {
  asleep: false,
  wanted: [],
  opened: null,      // the name of the replay waiting to be played
  waiting: null,     // the game has ended and waits for a replay: what wakes it
  folder: '/replays',
  // The verdict's lines in one line, so the picture keeps its size.
  say: function (text, verdict) {
    const status = document.getElementById('status');
    status.textContent = text.trim().split('\n').join(' \u00b7 ');
    status.className = verdict || '';
  },
  // The game went to sleep: a download waiting for this moment is served once the game
  // has given the page back.
  slept: function () {
    this.asleep = true;
    if (this.wanted.length > 0) Promise.resolve().then(function () { Module.vexelReplays.serve(); });
  },
  woke: function () { this.asleep = false; },
  serve: function () {
    if (!this.asleep) return;
    const at = Module._vexelRunSoFar();
    const bytes = HEAPU8.slice(at, at + Module._vexelRunSoFarSize());
    this.wanted.splice(0).forEach(function (resolve) { resolve(bytes); });
  },
  // The run so far as a replay file's bytes.
  take: function () {
    return new Promise(function (resolve) {
      Module.vexelReplays.wanted.push(resolve);
      Module.vexelReplays.serve();
    });
  },
  download: async function () {
    const bytes = await this.take();
    const link = document.createElement('a');
    const stamp = new Date().toISOString().slice(0, 19).replace(/[-:]/g, '').replace('T', '-');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = 'vexel-' + stamp + '.rpl';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
  },
  // A replay file chosen or dropped: into the page's memory under a name of plain
  // characters, then the game is asked to end its run and play it.
  open: async function (file) {
    if (file.size > VexelFacts.replayFileLimit) {
      this.say(file.name + ' is too large to be a replay', 'diverged');
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    const name = file.name.replace(/[^A-Za-z0-9._ -]/g, '_').replace(/^\.+/, '_').slice(0, 100) || 'replay.rpl';
    if (!FS.analyzePath(this.folder).exists) FS.mkdir(this.folder);
    FS.writeFile(this.folder + '/' + name, bytes);
    this.opened = name;
    this.say('');
    Module.vexelPointerUsed = false;
    Module.vexelFocusGame();  // Escape twice stops the replay
    Module.vexelClosing = true;
    document.getElementById('ended').style.display = 'none';
    if (Module.vexelWake) { const wake = Module.vexelWake; Module.vexelWake = null; wake(); }
    if (this.waiting) { const wake = this.waiting; this.waiting = null; wake(); }
  }
};
document.getElementById('keep-run').addEventListener('click', function () {
  Module.vexelReplays.download();
  Module.vexelAfterControl();
});
document.getElementById('play-replay').addEventListener('click', function () {
  document.getElementById('open-replay').click();
});
document.getElementById('open-replay').addEventListener('change', function (event) {
  if (event.target.files.length > 0) Module.vexelReplays.open(event.target.files[0]);
  event.target.value = '';
});
document.getElementById('replay-speed').addEventListener('change', Module.vexelAfterControl);
document.addEventListener('dragover', function (event) {
  event.preventDefault();
  document.body.classList.add('dropping');
});
document.addEventListener('dragleave', function () { document.body.classList.remove('dropping'); });
document.addEventListener('drop', function (event) {
  event.preventDefault();
  document.body.classList.remove('dropping');
  if (event.dataTransfer.files.length > 0) Module.vexelReplays.open(event.dataTransfer.files[0]);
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
Module.vexelSilenceGap = VexelFacts.silenceGap;  // milliseconds of silence before the sound is suspended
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
  // Said once, in the console and on the page: the game plays on, but forgets.
  warn: function (error) {
    if (!this.warned) {
      console.error('vexel: the game folder cannot be kept in this browser: ' + error);
      document.getElementById('notice').textContent = 'This browser keeps no files for this page (a private ' +
        'window, or storage turned off): high scores and saved games are lost when the page closes.';
    }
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
// marker always, the table (shipped once) only when none was kept.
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
  Module.vexelStarted = true;
  VexelFacts.shippedFiles.forEach(function (name) {
    const target = '/vexel/' + name;
    if (VexelFacts.shippedOnce.indexOf(name) >= 0 && FS.analyzePath(target).exists) return;
    FS.writeFile(target, FS.readFile('/shipped/' + name));
  });
  FS.chdir('/vexel');
};
Module.vexelEnded = function () {
  document.getElementById('ended').style.display = 'block';
};
