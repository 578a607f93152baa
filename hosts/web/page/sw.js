// The page's service worker: keeps one build's files, so that after one visit the page
// starts with no network. Each build has a cache of its own, named by a digest of its
// files (written in below when the page is built); a new build fills its cache whole
// before it takes over and then drops the old one, so pages never mix two builds.
'use strict';

const kCache = 'glimmerletterkite-@BUILD@';
const kFiles = @FILES@;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache)
    .then((cache) => cache.addAll(kFiles.map((file) => new Request(file, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((name) => name.startsWith('glimmerletterkite-') && name !== kCache)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page's files from this build's cache (the page itself whatever its query, such as
// ?keys=); anything else from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  let path = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (path === '') path = 'index.html';
  if (path === null || !kFiles.includes(path)) return;
  event.respondWith(caches.open(kCache)
    .then((cache) => cache.match(path))
    .then((cached) => cached || fetch(request)));
});
