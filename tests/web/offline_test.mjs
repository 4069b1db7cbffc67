// The web build kept for playing offline, in Debian's headless Chromium: a copy of the
// built site, served from a folder of its own by a server that counts what it is asked,
// so the test can put new builds in its place.
//   a. The first visit installs the service worker, which caches every file of the site
//      and takes the files the page has just loaded, so the server is asked for each file
//      once; the page can be installed, its manifest parses and its icons load.
//   b. With the network off and the browser's HTTP cache out of the way, the page loads
//      and plays, and the server is asked for nothing (but the browser's own look for a
//      newer sw.js, which fails).
//   c. A new build: the visit after it is wholly the old build, the visit after that
//      wholly the new one, and the old build's cache is gone.
//   d. A build caught halfway through its upload: its worker does not install, and the
//      visits stay wholly the build before it.
//   e. While two pages of the site are open, the new build waits; once one is left, its
//      next load takes the new build in.
//   f. A browser without service workers (as on a page not served securely) plays all
//      the same, and says nothing of it.
// A build is told apart by marks the test adds to each of the files the page loads:
// a line at the end of each script, a script in index.html's head, a custom section in
// vexel.wasm and bytes after the shipped files in vexel.data.
//   node offline_test.mjs SITE_DIR
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {launchChromium, pixelBecomes, pixelOf, sleep} from './chromium.mjs';

const built = path.resolve(process.argv[2]);
const source = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
let failed = false;
const fail = (what) => { console.log('FAIL: ' + what); failed = true; };

// The site as the build lists it in sw.js: each file with its SHA-256.
const listOf = (folder) => Object.fromEntries(
  [...fs.readFileSync(path.join(folder, 'sw.js'), 'utf8').matchAll(/"([^"]+)": "([0-9a-f]{64})"/g)].map(m => [m[1], m[2]]));
const versionOf = (folder) => fs.readFileSync(path.join(folder, 'sw.js'), 'utf8').match(/const version = '([0-9a-f]+)'/)[1];
const siteFiles = Object.keys(listOf(built));
// The files marked with the build they belong to: the page, each script it loads, the
// program and its data; sw.js must list every one of them.
const scripts = [...fs.readFileSync(path.join(built, 'index.html'), 'utf8').matchAll(/<script src="([^"]+)">/g)].map(m => m[1]);
const marked = ['index.html', ...scripts, 'vexel.wasm', 'vexel.data'];
if (!scripts.includes('page.js') || !scripts.includes('vexel.js')) fail('index.html loads no page.js or vexel.js: ' + scripts);
for (const name of marked) if (!siteFiles.includes(name)) fail(`sw.js does not list ${name}`);

// A build of the site named `build` in `folder`: the built files with the marks, and sw.js
// written by the build's own script. The first build is the built site as it is.
const leb128 = (n) => { const bytes = []; do { bytes.push((n & 0x7f) | (n > 0x7f ? 0x80 : 0)); n >>>= 7; } while (n); return Buffer.from(bytes); };
function wasmSection(name, payload) {
  const body = Buffer.concat([leb128(name.length), Buffer.from(name), Buffer.from(payload)]);
  return Buffer.concat([Buffer.from([0]), leb128(body.length), body]);
}
const scriptMark = (name, build) => `(window.vexelMarks = window.vexelMarks || {})['${name}'] = '${build}';`;
function markedFile(name, build) {
  const contents = fs.readFileSync(path.join(built, name));
  if (build === 'first' || !marked.includes(name)) return contents;
  if (name === 'index.html') return contents.toString().replace('</head>', `<script>${scriptMark(name, build)}</script>\n</head>`);
  if (name.endsWith('.js')) return contents + '\n' + scriptMark(name, build) + '\n';
  if (name === 'vexel.wasm') return Buffer.concat([contents, wasmSection('vexel-build', build)]);
  return Buffer.concat([contents, Buffer.from('build:' + build)]);  // vexel.data
}
function writeBuild(folder, build) {
  fs.mkdirSync(folder, {recursive: true});
  for (const name of siteFiles) fs.writeFileSync(path.join(folder, name), markedFile(name, build));
  if (build === 'first') fs.copyFileSync(path.join(built, 'sw.js'), path.join(folder, 'sw.js'));
  else execFileSync('cmake', [`-DSITE=${folder}`, `-DTEMPLATE=${source}/platform/web/service_worker.js`,
                              '-P', `${source}/cmake/ServiceWorker.cmake`, '--', ...siteFiles]);
}

// The server: the site's folder with the content types a host gives, cached for an hour
// as many hosts do, so the worker must reach past the HTTP cache for a new build.
const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json', '.png': 'image/png'};
const temporary = fs.mkdtempSync(path.join(os.tmpdir(), 'vexel-offline-'));
const site = path.join(temporary, 'site');
// While `cut`, nothing is answered, as when the network is down.
const asked = [];
let cut = false;
const server = http.createServer((request, response) => {
  const wanted = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  asked.push(wanted);
  if (cut) {
    request.socket.destroy();
    return;
  }
  const name = wanted === '/' ? 'index.html' : wanted.slice(1);
  const file = path.join(site, name);
  if (request.method !== 'GET' || name.includes('/') || !fs.existsSync(file)) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, {'Content-Type': types[path.extname(name)] || 'application/octet-stream',
                           'Cache-Control': 'max-age=3600'});
  response.end(fs.readFileSync(file));
});
writeBuild(site, 'first');
await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;
const cachePrefix = `vexel ${url} `;

// A browser of its own: its own profile, so nothing of the other browser test meets this.
const browser = await launchChromium();

// Each page records the build of every file it loaded: the scripts' marks, and hooks for
// what the runtime fetches itself. The program and its data are asked for 1.5 s late, as
// on a slow connection, so a worker that took over too early would answer them.
async function openPage() {
  const page = await browser.newPage();
  page.on('pageerror', error => fail('the page: ' + error.message));
  await page.evaluateOnNewDocument(() => {
    const marks = window.vexelMarks = window.vexelMarks || {};
    for (const name of ['instantiate', 'instantiateStreaming']) {
      const original = WebAssembly[name];
      WebAssembly[name] = async function (...args) {
        const result = await original.apply(this, args);
        const section = result.module && WebAssembly.Module.customSections(result.module, 'vexel-build')[0];
        if (section) marks['vexel.wasm'] = new TextDecoder().decode(section);
        return result;
      };
    }
    const fetchNow = window.fetch;
    window.fetch = async function (...args) {
      if (String(args[0]).endsWith('vexel.wasm')) await new Promise(resolve => setTimeout(resolve, 1500));
      return fetchNow.apply(this, args);
    };
    const open = XMLHttpRequest.prototype.open, send = XMLHttpRequest.prototype.send;
    XMLHttpRequest.prototype.open = function (method, address, ...rest) {
      this.vexelAddress = String(address);
      return open.call(this, method, address, ...rest);
    };
    XMLHttpRequest.prototype.send = function (...args) {
      if (!this.vexelAddress.endsWith('vexel.data')) return send.apply(this, args);
      this.addEventListener('load', () => {
        const tail = new TextDecoder().decode(new Uint8Array(this.response).slice(-40));
        const mark = tail.match(/build:(\w+)$/);
        if (mark) marks['vexel.data'] = mark[1];
      });
      setTimeout(() => send.apply(this, args), 1500);
    };
  });
  await page.setViewport({width: 1400, height: 1050});
  return page;
}
// Once the runtime is initialised and the page has taken in the shipped files.
const loaded = (page) => page.waitForFunction(() => typeof FS !== 'undefined' && FS.cwd() === '/vexel' &&
                                                    FS.analyzePath('/vexel/EGAVGA.BGI').exists, {timeout: 20000});
// The files of the page that came from another build than `build`.
async function mixedIn(page, build, what) {
  const marks = await page.evaluate(() => window.vexelMarks);
  const others = marked.filter(name => (marks[name] || 'first') !== build);
  console.log(`${what}: ${others.length === 0 ? 'wholly the ' + build + ' build' :
              'of another build: ' + others.map(name => `${name} (${marks[name] || 'first'})`).join(', ')}`);
  if (others.length > 0) fail(`${what}: not wholly the ${build} build`);
}
const visit = async (page, build, what) => {
  await page.bringToFront();
  await page.reload();
  await loaded(page);
  await mixedIn(page, build, what);
};
// The site's caches, and the worker's state, as the page sees them.
const cachesOf = (page) => page.evaluate(() => caches.keys());
const workers = (page) => page.evaluate(async () => {
  const registration = await navigator.serviceWorker.getRegistration();
  return registration && {active: registration.active?.state, waiting: registration.waiting?.state,
                          installing: registration.installing?.state};
});
// Until the worker of `version` answers alone: its cache is the only one left.
async function newBuildAnswers(page, version, what) {
  const only = await page.waitForFunction(async (name) => {
    const names = await caches.keys();
    const registration = await navigator.serviceWorker.getRegistration();
    return names.length === 1 && names[0] === name && registration.active?.state === 'activated' && !registration.waiting;
  }, {timeout: 20000, polling: 100}, cachePrefix + version).then(() => true, () => false);
  if (!only) fail(`${what}: the new build did not take over: caches ${JSON.stringify(await cachesOf(page))}, ` +
                  `workers ${JSON.stringify(await workers(page))}`);
  return only;
}
// The cache of `version` holds exactly the files of the site as `folder` lists them.
async function cacheHolds(page, version, folder, what) {
  const held = await page.evaluate(async (name) => {
    if (!await caches.has(name)) return {};
    const cache = await caches.open(name);
    const hex = (digest) => Array.from(new Uint8Array(digest), byte => byte.toString(16).padStart(2, '0')).join('');
    const found = {};
    for (const request of await cache.keys())
      found[request.url] = hex(await crypto.subtle.digest('SHA-256', await (await cache.match(request)).arrayBuffer()));
    return found;
  }, cachePrefix + version);
  const expected = Object.fromEntries(Object.entries(listOf(folder)).map(([name, hash]) => [url + name, hash]));
  if (JSON.stringify(held, Object.keys(held).sort()) !== JSON.stringify(expected, Object.keys(expected).sort()))
    fail(`${what}: the cache does not hold the build's files: ` +
         Object.keys({...held, ...expected}).filter(at => held[at] !== expected[at]).join(', '));
}

try {
  // a. The first visit.
  const page = await openPage();
  const cdp = await page.target().createCDPSession();
  await page.goto(url);
  await loaded(page);
  const firstVersion = versionOf(site);
  const installed = await page.waitForFunction(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return registration?.active?.state === 'activated';
  }, {timeout: 20000, polling: 100}).then(() => true, () => false);
  console.log(`first visit: the service worker is ${installed ? 'active' : 'not active'}; caches ` +
              JSON.stringify(await cachesOf(page)));
  if (!installed) fail('the first visit did not install the service worker: ' + JSON.stringify(await workers(page)));
  await cacheHolds(page, firstVersion, site, 'first visit');
  const times = Object.fromEntries(siteFiles.map(name => [name, 0]));
  for (const wanted of asked) {
    const name = wanted === '/' ? 'index.html' : wanted.slice(1);
    if (name in times) ++times[name];
  }
  console.log('first visit: the server was asked for each file ' + JSON.stringify(times));
  const again = Object.keys(times).filter(name => times[name] !== 1);
  if (again.length > 0) fail('the first visit did not download each file once: ' + again.map(name => `${name} ${times[name]} times`).join(', '));
  const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
  console.log('installability errors: ' + JSON.stringify(installabilityErrors));
  if (installabilityErrors.length > 0) fail('the browser would not install the page');
  const manifest = await cdp.send('Page.getAppManifest');
  if (manifest.errors.length > 0 || !manifest.data) fail('the manifest: ' + JSON.stringify(manifest.errors));
  const icons = !manifest.url ? [] : await page.evaluate(async (address) => {
    const {icons} = await (await fetch(address)).json();
    return Promise.all(icons.map(async (icon) => {
      const response = await fetch(new URL(icon.src, address));
      const picture = response.ok && await createImageBitmap(await response.blob()).catch(() => null);
      return {sizes: icon.sizes, type: response.headers.get('Content-Type'), shown: picture ? `${picture.width}x${picture.height}` : null};
    }));
  }, manifest.url);
  console.log('the manifest\'s icons: ' + JSON.stringify(icons));
  for (const icon of icons) if (icon.shown !== icon.sizes || icon.type !== 'image/png') fail('an icon of the manifest: ' + JSON.stringify(icon));
  for (const size of ['192x192', '512x512']) if (!icons.some(icon => icon.sizes === size)) fail(`no ${size} icon`);

  // b. With the network off: the page loads from the worker's cache and plays. The
  // browser's own look for a newer sw.js after a load goes past the page's network, so the
  // server answers nothing meanwhile, and that look fails as it would offline.
  await page.setOfflineMode(true);
  await page.setCacheEnabled(false);
  cut = true;
  const before = asked.length;
  await page.reload().catch(() => {});
  const shown = await page.evaluate(() => typeof Module !== 'undefined' && Module.canvas instanceof HTMLCanvasElement);
  const splash = shown && await pixelBecomes(page, 66, 92, 'FF0000', 15);
  if (!shown) fail('offline: the page did not load');
  else if (!splash) fail(`offline: no splash: pixel (66, 92) is ${await pixelOf(page, 66, 92)}`);
  await page.keyboard.press('Space');
  const menu = splash && await pixelBecomes(page, 300, 250, '00AA00', 20);
  if (splash && !menu) fail(`offline: no start menu after Space: pixel (300, 250) is ${await pixelOf(page, 300, 250)}`);
  const controlled = await page.evaluate(() => navigator.serviceWorker?.controller != null);
  const reached = asked.slice(before).filter(wanted => wanted !== '/sw.js');
  console.log(`offline: splash ${splash}, start menu ${menu}, answered by the worker ${controlled}; ` +
              `the server was asked for ${JSON.stringify(reached)} besides sw.js`);
  if (!controlled) fail('offline: the page was not answered by the service worker');
  if (reached.length > 0) fail('offline: the page asked the network for files');
  cut = false;
  await page.setOfflineMode(false);
  await page.setCacheEnabled(true);
  if (shown) await mixedIn(page, 'first', 'offline');

  // c. A new build in the place of the old: the next visit is wholly the old build, and
  // the visit after it wholly the new one, from a cache of its own.
  writeBuild(site, 'second');
  const secondVersion = versionOf(site);
  if (secondVersion === firstVersion) fail('a new build kept the version of the old');
  await visit(page, 'first', 'the visit after a new build');
  await newBuildAnswers(page, secondVersion, 'the visit after a new build');
  await visit(page, 'second', 'the visit after that');
  await cacheHolds(page, secondVersion, site, 'the new build');

  // d. A build caught halfway through its upload: its sw.js and all its files but the
  // program. Its worker fails to install, and the old build goes on answering.
  const third = path.join(temporary, 'third');
  writeBuild(third, 'third');
  for (const name of ['sw.js', ...siteFiles.filter(name => name !== 'vexel.wasm')])
    fs.copyFileSync(path.join(third, name), path.join(site, name));
  await visit(page, 'second', 'a visit during an upload');
  const outcome = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update();
    const worker = registration.installing || registration.waiting;
    if (!worker || worker.state !== 'installing') return worker ? worker.state : 'no new worker';
    return new Promise(resolve => worker.addEventListener('statechange', () => {
      if (worker.state !== 'installing') resolve(worker.state);
    }));
  });
  console.log(`a visit during an upload: the new worker is ${outcome}; caches ${JSON.stringify(await cachesOf(page))}`);
  if (outcome !== 'redundant') fail(`the worker of a build uploaded in part is ${outcome}, not redundant`);
  await visit(page, 'second', 'the visit after it');
  if (JSON.stringify(await cachesOf(page)) !== JSON.stringify([cachePrefix + secondVersion]))
    fail('a build uploaded in part changed the caches: ' + JSON.stringify(await cachesOf(page)));

  // e. The upload done, with two pages of the site open: neither lets the new build in,
  // as the other could be loading; once one is closed, the other's next load does.
  fs.copyFileSync(path.join(third, 'vexel.wasm'), path.join(site, 'vexel.wasm'));
  const thirdVersion = versionOf(site);
  const other = await openPage();
  await other.bringToFront();
  await other.goto(url);
  await loaded(other);
  await mixedIn(other, 'second', 'two pages: the second opened');
  await visit(page, 'second', 'two pages: the first reloaded');
  const waiting = await page.waitForFunction(async () => (await navigator.serviceWorker.getRegistration()).waiting,
                                             {timeout: 20000, polling: 100}).then(() => true, () => false);
  await sleep(1000);  // time for the pages' asking to be answered
  const states = await workers(page), names = await cachesOf(page);
  console.log(`two pages: workers ${JSON.stringify(states)}, caches ${JSON.stringify(names)}`);
  if (!waiting || states.waiting !== 'installed' || !names.includes(cachePrefix + secondVersion))
    fail('with two pages open the new build did not wait');
  await other.close();
  await visit(page, 'second', 'one page left');
  await newBuildAnswers(page, thirdVersion, 'one page left');
  await visit(page, 'third', 'its next load');

  // f. No service workers, in a context of its own that none controls.
  const context = await browser.createBrowserContext();
  const lacking = await context.newPage();
  const said = [];
  lacking.on('pageerror', error => said.push(error.message));
  // (Chromium's hint about the test's own reads of the canvas aside, and its note of the
  // page's look for a world table's service at its origin, which this server has not.)
  lacking.on('console', message => {
    const service = /\/(api\/tickets|healthz)$/.test(message.location()?.url || '');
    if (['error', 'warn'].includes(message.type()) && !message.text().startsWith('Canvas2D') && !service)
      said.push(message.text());
  });
  await lacking.evaluateOnNewDocument(() => { delete Navigator.prototype.serviceWorker; });
  await lacking.goto(url);
  const plays = await pixelBecomes(lacking, 66, 92, 'FF0000', 15);
  console.log(`without service workers: the splash ${plays ? 'shows' : 'does not show'}; the page said ${JSON.stringify(said)}`);
  if (!plays || said.length > 0) fail('a browser without service workers did not just play');
  await context.close();
} catch (error) {
  fail(error.stack || String(error));
} finally {
  fs.rmSync(temporary, {recursive: true, force: true});
  server.close();
  await browser.close().catch(() => {});
}
process.exit(failed ? 1 : 0);
