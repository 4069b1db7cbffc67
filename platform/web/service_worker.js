// The page's service worker, written into the web build as sw.js (cmake/ServiceWorker.cmake
// fills in the build's version and its files). It keeps every file of one build in a
// cache of that build's own and answers the page from it, so after one visit the page
// loads and plays with the network off. A new build comes with a new sw.js, which the
// browser installs beside the running one; it waits until a page of the old build that
// has loaded everything asks it to take over (offline.js), so no page ever gets the files
// of two builds.
const version = '@VEXEL_SITE_VERSION@';
// Each file of the site, named from the site's folder, with its SHA-256.
const files = @VEXEL_SITE_FILES@;
const scope = self.registration.scope;  // the site's folder, ending in '/'
// Every build of this site keeps its cache under this prefix; other sites of the same
// origin keep theirs under their own.
const prefix = 'vexel ' + scope + ' ';
const cacheName = prefix + version;

const urlOf = (name) => new URL(name, scope).href;
const hex = (digest) => Array.from(new Uint8Array(digest), (byte) => byte.toString(16).padStart(2, '0')).join('');

// Every file of the build, checked against its hash before any goes into the cache. A
// first visit has just loaded the page's files, so each is first taken from the
// browser's HTTP cache (the page itself as the folder's address it was loaded by, or as
// index.html); only a file that is not there, or is another build's, is fetched past that
// cache. A site caught halfway through an upload fails the install, which the browser
// tries again at a later visit, while the older build goes on answering.
async function checked(name, response) {
  if (!response || !response.ok) return null;
  const hash = hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
  return hash === files[name] ? response : null;
}
const cached = (address) => fetch(address, {cache: 'only-if-cached', mode: 'same-origin'}).catch(() => null);
async function fileOfBuild(name) {
  const addresses = name === 'index.html' ? [scope, urlOf(name)] : [urlOf(name)];
  for (const address of addresses) {
    const response = await checked(name, await cached(address));
    if (response) return response;
  }
  const response = await fetch(urlOf(name), {cache: 'reload'});
  if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
  if (!await checked(name, response)) throw new Error(`${name} is not the file of build ${version}`);
  return response;
}
async function fillCache() {
  const fetched = await Promise.all(Object.keys(files).map(async (name) => [name, await fileOfBuild(name)]));
  const cache = await caches.open(cacheName);
  await Promise.all(fetched.map(([name, response]) => cache.put(urlOf(name), response)));
}
self.addEventListener('install', (event) => event.waitUntil(fillCache()));

// Once this build answers, the caches of the builds before it are of no use.
self.addEventListener('activate', (event) => event.waitUntil(caches.keys().then((names) => Promise.all(
  names.filter((name) => name.startsWith(prefix) && name !== cacheName).map((name) => caches.delete(name))))));

// The name of the site's file a request asks for (the folder itself is index.html; the
// query is not looked at), or null for anything else, which goes to the network and is
// never cached: the world table's answers (/api/) among them.
function siteFileOf(request) {
  const url = new URL(request.url);
  if (request.method !== 'GET' || !url.href.startsWith(scope)) return null;
  const name = url.pathname.slice(new URL(scope).pathname.length) || 'index.html';
  return Object.hasOwn(files, name) ? name : null;
}
async function answer(request, name) {
  return (await caches.match(urlOf(name), {cacheName})) || fetch(request);
}
self.addEventListener('fetch', (event) => {
  const name = siteFileOf(event.request);
  if (name !== null) event.respondWith(answer(event.request, name));
});

// A page that has loaded everything asks this worker, installed and waiting, to take
// over. It does so only when that page is the site's only one open: another may be
// halfway through loading the older build, and would get the rest of its files from
// this one. Otherwise it waits on, for the next page that asks alone, or for the last
// page of the older build to close.
async function takeOverFrom(asking) {
  const pages = await self.clients.matchAll({type: 'window', includeUncontrolled: true});
  if (pages.every((page) => page.id === asking.id || !page.url.startsWith(scope))) await self.skipWaiting();
}
self.addEventListener('message', (event) => {
  if (event.data === 'take over' && event.source) event.waitUntil(takeOverFrom(event.source));
});
