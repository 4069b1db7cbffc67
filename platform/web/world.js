// The world table: the scores service at the page's origin (or where config.js names it).
// - Each run asks for a ticket as it starts; its seed is the run's when it came within a
//   second of the request (a ranked run), else the seed is drawn here (unranked). The
//   game waits for it at most for what is left of that second, while a request is out.
// - When a game has ended with a name entered, the page offers to send the run so far
//   (Send, Always, Not now; Always is kept in localStorage) and says the answer in words.
// - A run to send is kept in IndexedDB (the database "vexel-world") until the service
//   has answered it; one that got no answer is sent again when the page is online, at
//   the next visit, or a while later. The service keeps the same bytes once.
// - ?run=ID plays that run of the world table, as opening its file does.
Module.vexelWorld = {
  base: String(VexelConfig.scores || '').replace(/\/+$/, ''),
  service: false,     // a service answered here
  ticket: null,       // the ticket asked for the run about to start
  session: null,      // the run's key in the queue
  tableWritten: false,
  offered: null,      // the run the offer line stands for
  memory: new Map(),  // the queue, where IndexedDB is not at hand
  flushing: false,
  again: false,
  retry: null,

  line: document.getElementById('world'),
  words: document.getElementById('world-words'),
  url: function (path) { return this.base + path; },
  // The line under the picture: the words, and the offer's buttons while `offer`.
  show: function (text, offer) {
    this.words.textContent = text;
    this.line.classList.toggle('offer', !!offer);
    this.line.style.display = text ? '' : 'none';
    if (!offer && this.line.contains(document.activeElement)) Module.vexelFocusGame();
    Module.vexelScale();
  },
  found: function () { this.service = true; },

  // Tickets. A run that starts while its ticket is still asked for keeps that one.
  askTicket: function () {
    const ticket = {asked: performance.now(), halves: null, settled: false, waiting: []};
    const settle = function () {
      ticket.settled = true;
      ticket.waiting.splice(0).forEach(function (go) { go(); });
    };
    fetch(this.url('/api/tickets'), {method: 'POST', cache: 'no-store'}).then(function (response) {
      return response.ok ? response.json() : Promise.reject(new Error('HTTP ' + response.status));
    }).then(function (answer) {
      const seed = /^\d{1,20}$/.test(answer.seed) ? BigInt(answer.seed) : -1n;
      if (seed >= 0n && seed < 1n << 64n && performance.now() - ticket.asked <= 1000)
        ticket.halves = [Number(seed >> 32n), Number(seed & 0xffffffffn)];
      Module.vexelWorld.found();
    }).catch(function () { Module.vexelWorld.lookForService(); }).finally(settle);
    this.ticket = ticket;
  },
  lookForService: function () {
    if (this.service) return;
    fetch(this.url('/healthz'), {cache: 'no-store'}).then(function (response) {
      if (response.ok) Module.vexelWorld.found();
    }).catch(function () {});
  },
  runStarts: function () {
    this.session = Date.now().toString(36) + Math.random().toString(36).slice(2);
    this.tableWritten = false;
    if (!this.ticket) this.askTicket();
  },
  // The run's seed as two 32-bit halves, the higher first, handed to `take`.
  seed: function (take) {
    const ticket = this.ticket;
    this.ticket = null;
    let done = false;
    const go = function () {
      if (done) return;
      done = true;
      if (ticket && ticket.halves) return take(ticket.halves);
      const words = new Uint32Array(2);
      crypto.getRandomValues(words);
      take([words[0], words[1]]);
    };
    const left = ticket ? ticket.asked + 1000 - performance.now() : 0;
    if (!ticket || ticket.settled || left <= 0) return go();
    ticket.waiting.push(go);
    setTimeout(go, left);
  },

  // A game has ended with a name: the game wrote its table (files.js). The run so far
  // is taken once the game waits for a key after it (replays.js), so that it holds the
  // game's end.
  tableWrote: function () { this.tableWritten = true; },
  gameWaits: function () {
    if (!this.tableWritten) return;
    this.tableWritten = false;
    const session = this.session;
    Module.vexelReplays.take().then(function (bytes) { Module.vexelWorld.ended(session, bytes); });
  },
  ended: function (session, bytes) {
    if (!this.service) return;
    this.offered = {session: session, bytes: bytes};
    if (this.always()) this.send();
    else this.show('Send this run to the world table?', true);
  },
  always: function () {
    try { return localStorage.getItem('vexel-world-send') === 'always'; } catch (error) { return false; }
  },
  choose: function (choice) {
    if (choice === 'always') {
      try { localStorage.setItem('vexel-world-send', 'always'); } catch (error) {}
    }
    if (choice === 'no') {
      this.offered = null;
      this.show('');
    } else this.send();
  },
  send: async function () {
    const run = this.offered;
    this.offered = null;
    if (!run) return;
    this.show('World table: sending the run\u2026');
    await this.keep(run.session, run.bytes);
    this.flush();
  },

  // The queue: each run under its run's key; a longer run of the same run takes the
  // place of the shorter, which it holds.
  database: null,
  open: function () {
    if (!this.database) this.database = new Promise(function (resolve, reject) {
      const request = indexedDB.open('vexel-world', 1);
      request.onupgradeneeded = function () { request.result.createObjectStore('runs'); };
      request.onsuccess = function () { resolve(request.result); };
      request.onerror = function () { reject(request.error); };
    });
    return this.database;
  },
  transact: async function (mode, action) {
    const transaction = (await this.open()).transaction('runs', mode);
    const store = transaction.objectStore('runs');
    const result = action(store);
    return new Promise(function (resolve, reject) {
      transaction.oncomplete = function () { resolve(result && result.result); };
      transaction.onerror = transaction.onabort = function () { reject(transaction.error); };
    });
  },
  keep: async function (key, bytes) {
    this.memory.set(key, bytes);
    try {
      await this.transact('readwrite', function (store) { store.put(bytes, key); });
      this.memory.delete(key);
    } catch (error) { console.warn('vexel: a run to send is kept only while the page is open: ' + error); }
  },
  queued: async function () {
    const runs = Array.from(this.memory);
    try {
      const keys = await this.transact('readonly', function (store) { return store.getAllKeys(); });
      const values = await this.transact('readonly', function (store) { return store.getAll(); });
      keys.forEach(function (key, i) { if (!Module.vexelWorld.memory.has(key)) runs.push([key, values[i]]); });
    } catch (error) {}
    return runs;
  },
  // Answered: gone from the queue, unless a longer run of the same run came meanwhile.
  unqueue: async function (key, length) {
    if (this.memory.has(key) && this.memory.get(key).length === length) this.memory.delete(key);
    try {
      await this.transact('readwrite', function (store) {
        const request = store.get(key);
        request.onsuccess = function () {
          if (request.result && request.result.length === length) store.delete(key);
        };
      });
    } catch (error) {}
  },
  // Every run in the queue, in turn, until one gets no answer; then again later.
  flush: async function () {
    if (this.flushing) {
      this.again = true;
      return;
    }
    this.flushing = true;
    clearTimeout(this.retry);
    try {
      do {
        this.again = false;
        for (const [key, bytes] of await this.queued()) {
          const said = await this.post(bytes);
          if (said.later) {
            this.show('World table: not sent yet (' + said.later + '); the run is kept and sent when the service answers.');
            this.retry = setTimeout(function () { Module.vexelWorld.flush(); }, said.after || 30000);
            return;
          }
          await this.unqueue(key, bytes.length);
          this.show(said.text);
        }
      } while (this.again);
    } finally { this.flushing = false; }
  },
  // The service's answer to a run, in words: {text} once answered, {later, after} when
  // it is to be sent again.
  post: async function (bytes) {
    let response, answer = {};
    try {
      response = await fetch(this.url('/api/runs'), {method: 'POST', body: bytes, cache: 'no-store',
                                                     headers: {'Content-Type': 'application/octet-stream'}});
      answer = await response.json().catch(function () { return {}; });
    } catch (error) { return {later: 'no answer from the service'}; }
    const status = response.status;
    if (status === 200 || status === 201) return {text: await this.placeOf(answer.entries || [])};
    if (status === 422) return {text: 'Refused: ' + String(answer.verdict || '').trim().split('\n').join(' \u00b7 ')};
    if (status === 408 || status === 429 || status >= 500) {
      const after = Math.min(600, Number(response.headers.get('Retry-After')) || 30) * 1000;
      return {later: status === 507 ? "the service's disk is full" : 'the service is busy', after: after};
    }
    return {text: 'Refused: ' + (answer.error || 'HTTP ' + status)};
  },
  // The game that ended last, with its place among all the table's entries.
  placeOf: async function (entries) {
    if (entries.length === 0) return 'World table: the run is kept; no game of it ended with a name.';
    const entry = entries.reduce(function (a, b) { return b.game > a.game ? b : a; });
    let total = '';
    try {
      const table = await (await fetch(this.url('/api/scores?per=1'), {cache: 'no-store'})).json();
      if (Number.isInteger(table.total)) total = ' of ' + table.total;
    } catch (error) {}
    return 'World table: rank ' + entry.rank + total + (entry.ranked ? ' (ranked)' : ' (unranked: no ticket)');
  },

  // ?run=ID: that run, fetched from this page's own service, played as a file opened.
  watch: async function (id) {
    const say = function (text) { Module.vexelReplays.say(text, 'diverged'); };
    if (!/^[0-9a-f]{64}$/.test(id)) return say('The address asks for run "' + id.slice(0, 80) +
      '", which is no run of the world table: a run is named by 64 digits and letters a to f.');
    let response;
    try { response = await fetch(this.url('/api/runs/' + id), {cache: 'no-store'}); } catch (error) {
      return say('The world table could not be reached for run ' + id.slice(0, 8) + '\u2026: ' + error.message);
    }
    if (response.status === 404) return say('The world table has no run ' + id.slice(0, 8) + '\u2026');
    if (!response.ok) return say('The world table did not give run ' + id.slice(0, 8) + '\u2026: HTTP ' + response.status);
    const file = new File([await response.arrayBuffer()], 'run-' + id.slice(0, 12) + '.rpl');
    const open = function () { Module.vexelReplays.open(file); };
    if (Module.vexelStarted) open();
    else this.whenStarted = open;
  }
};
(function () {
  const world = Module.vexelWorld;
  world.line.addEventListener('click', function (event) {
    const choice = event.target.closest('button') && event.target.closest('button').dataset.choice;
    if (!choice) return;
    world.choose(choice);
    Module.vexelAfterControl();
  });
  window.addEventListener('online', function () { world.flush(); });
  const started = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    if (started) started.apply(this, arguments);
    if (world.whenStarted) world.whenStarted();
  };
  world.askTicket();
  world.flush();
  const run = new URLSearchParams(location.search).get('run');
  if (run !== null) world.watch(run);
})();
