// The service worker: keeps the whole build in a cache named after it, so the game starts without a
// network after the first visit. The page and the build's files are asked of the network first (a
// new build is taken as soon as it is served) and come from the cache when there is none. A new
// build's worker fills its own cache, takes over at once and drops the caches of older builds.
"use strict";
const BUILD = "@BUILD@";
const FILES = [@FILES@];
const CACHE = "quen-" + BUILD;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("quen-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// Only the page and the build's own files; anything else (a script a test serves) is the network's.
const OWN = new Set(FILES.map((f) => new URL(f, self.registration.scope).href));

function networkFirst(request, key) {
  return fetch(request)
    .then((response) => {
      if (response.ok) {
        const copy = response.clone();
        caches.open(CACHE).then((c) => c.put(key, copy));
      }
      return response;
    })
    .catch(() => caches.open(CACHE).then((c) => c.match(key)).then((hit) => hit || Response.error()));
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (request.mode === "navigate" && url.pathname === new URL(self.registration.scope).pathname)
    event.respondWith(networkFirst(request, self.registration.scope));
  else if (OWN.has(url.origin + url.pathname))
    event.respondWith(networkFirst(request, url.origin + url.pathname));
});
