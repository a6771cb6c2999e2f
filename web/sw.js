// The service worker: keeps the whole build in a cache named after it, so the game starts without
// waiting on the network after the first visit. The page and the build's files are answered from the
// cache at once; the network is asked only for what the cache lacks. A new build comes as a new copy
// of this file (the browser checks it in the background): its worker fills its own cache, takes
// over, drops the caches of older builds and tells the open pages, which keep the build they started
// with and use the new one from the next start.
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
      .then((keys) => {
        const older = keys.filter((k) => k.startsWith("quen-") && k !== CACHE);
        return Promise.all(older.map((k) => caches.delete(k))).then(() => older.length > 0);
      })
      .then((replaced) => self.clients.claim().then(() => replaced))
      .then((replaced) => replaced && self.clients.matchAll().then((pages) =>
        pages.forEach((p) => p.postMessage({ quenUpdate: BUILD })))));
});

// Only the page and the build's own files; anything else (a script a test serves) is the network's.
const OWN = new Set(FILES.map((f) => new URL(f, self.registration.scope).href));

function cacheFirst(request, key) {
  return caches.open(CACHE).then((c) => c.match(key).then((hit) => {
    if (hit) return hit;
    return fetch(request).then((response) => {
      if (response.ok) c.put(key, response.clone());
      return response;
    });
  }));
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (request.mode === "navigate" && url.pathname === new URL(self.registration.scope).pathname)
    event.respondWith(cacheFirst(request, self.registration.scope));
  else if (OWN.has(url.origin + url.pathname))
    event.respondWith(cacheFirst(request, url.origin + url.pathname));
});
