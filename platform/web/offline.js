// The page's side of its offline copy (sw.js). Once the runtime is initialised, all the
// page loads has arrived (the program, its data, the page's scripts), and only then is
// the service worker registered: a worker of a newer build that is installed and waiting
// is asked to take over, since this page fetches nothing more of its build, and the next
// load of the page is wholly the new build. Until that moment the older build's worker
// answers every file, so no page mixes two builds. A page not served securely has no
// service workers and simply plays online.
(function () {
  if (!('serviceWorker' in navigator)) return;

  function askToTakeOver(worker) {
    if (worker.state === 'installed') {
      worker.postMessage('take over');
      return;
    }
    worker.addEventListener('statechange', function () {
      if (worker.state === 'installed') worker.postMessage('take over');
    });
  }
  // A worker that was installed before this point, one installing now, and one whose
  // install begins later (the browser looks for a new sw.js after each load).
  function watch(registration) {
    [registration.waiting, registration.installing].forEach(function (worker) {
      if (worker) askToTakeOver(worker);
    });
    registration.addEventListener('updatefound', function () { askToTakeOver(registration.installing); });
  }

  var initialised = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    if (initialised) initialised.apply(this, arguments);
    navigator.serviceWorker.register('sw.js').then(watch, function (error) {
      console.warn('vexel: the page cannot be kept for playing offline: ' + error);
    });
  };
})();
