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
  // The game went to sleep (`forKey`: to wait for a key, or it has ended): a download
  // waiting for this moment is served once the game has given the page back.
  slept: function (forKey) {
    this.asleep = true;
    if (forKey !== false) Module.vexelWorld.gameWaits();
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
// The speed chosen for a replay, which the game asks for as it starts one.
Module.vexelReplaySpeed = function () { return Number(document.getElementById('replay-speed').value) || 1; };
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
