// The page kept for playing without a network: on its first visit every file
// of this build (the page, the module, our game's ROM set) goes into a cache
// named by the build's hash, and from then on they are served from there, all
// of one build. A new build's worker fills its own cache while the old one
// goes on serving; it waits until the player takes it (the page's "Update"
// sends "take-new-build") or every window of the page is closed, so no game
// is cut mid-play, and then drops the old caches. Every build's page sends
// "take-new-build" to whatever worker waits, so the message keeps its name.
const BUILD = '@BUILD@';
const CACHE = `kelvoran-${BUILD}`;
const FILES = [@FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) if (name.startsWith('kelvoran-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-new-build') self.skipWaiting();
  else if (event.data === 'build' && event.source) event.source.postMessage({ build: BUILD });
});

// This build's files from its cache (the page's address as its index.html);
// anything else, or a file the cache lost, from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  const inScope = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  const file = request.mode === 'navigate' && inScope === '' ? 'index.html' : inScope;
  if (file === null || !FILES.includes(file)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(file);
    return kept || fetch(request);
  })());
});
