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
        await this.put(name, entry.contents);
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
  // The game's write: true once the file is committed, whole. The table is written when
  // a game has ended with a name entered, which the world table waits for (world.js).
  store: function (name, contents) {
    if (name === VexelFacts.highScoreFile) Module.vexelWorld.tableWrote();
    return this.put(name, contents);
  },
  put: async function (name, contents) {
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
