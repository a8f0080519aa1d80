// The page's service worker: it keeps every file of one build of the page in
// a cache of that build's own, serves them from there (online or not), and
// lets a newer build take over only when no game of the old one is running.
//
// - Install (in the background, while the old build plays on): every file of
//   the build is fetched, revalidated with the server (an unchanged file
//   costs a 304), and checked against its size and SHA-256 from the build.
//   A file that is not the build's (a deploy half done, a stale proxy) fails
//   the install; the browser tries again at a later visit.
// - The new worker then waits. It takes over when the browser finds no page
//   of the game left (the app closed and opened again), or when a page that
//   is starting and alone asks it to (see kenoTakeOver): that page reloads
//   before its game starts. A running game never has its files swapped.
// - Everything is relative to the worker's scope, the folder the page is in,
//   so the game can live in any folder of a static host (over HTTPS, or on
//   localhost).
//
// finish_page.py writes the build below: the version and the files.
'use strict';

const BUILD = null;

const SCOPE = self.registration.scope;
// Caches belong to the whole origin: ours are named after our folder, so
// that a game in another folder of the same host keeps its own.
const PREFIX = 'keno:' + new URL(SCOPE).pathname + ':';
const CACHE = PREFIX + BUILD.version;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

async function fetchChecked(name, want) {
  const response = await fetch(new URL(name, SCOPE), { cache: 'no-cache' });
  if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
  const body = await response.arrayBuffer();
  if (body.byteLength !== want.size || hex(await crypto.subtle.digest('SHA-256', body)) !== want.sha256)
    throw new Error(`${name}: the server has another build's file`);
  // The body is decoded already: keep it without the transfer's encoding.
  const type = response.headers.get('Content-Type') || 'application/octet-stream';
  return new Response(body, { status: 200, headers: { 'Content-Type': type } });
}

self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      const entries = Object.entries(BUILD.files);
      const responses = await Promise.all(entries.map(([name, want]) => fetchChecked(name, want)));
      const cache = await caches.open(CACHE);
      await Promise.all(entries.map(([name], i) => cache.put(new URL(name, SCOPE), responses[i])));
    })(),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys())
        if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
      // The first visit's page: its later fetches (the interstitial) come
      // from this cache too.
      await self.clients.claim();
    })(),
  );
});

// The build's file a request asks for, or null when it is none of them.
function fileOf(request) {
  if (request.method !== 'GET' || !request.url.startsWith(SCOPE)) return null;
  let name = new URL(request.url).pathname.slice(new URL(SCOPE).pathname.length);
  if (name === '') name = 'index.html';
  return Object.prototype.hasOwnProperty.call(BUILD.files, name) ? name : null;
}

self.addEventListener('fetch', (event) => {
  const name = fileOf(event.request);
  if (!name) return; // not ours (the licences, anything else): the network
  event.respondWith(
    (async () => {
      const cache = await caches.open(CACHE);
      const kept = await cache.match(new URL(name, SCOPE));
      // Missing only if the browser cleared the cache under us.
      return kept || fetch(event.request);
    })(),
  );
});

// A page that is starting asks a waiting worker whether it may take over
// now: only when that page is the game's only one (no game of the old build
// is running anywhere).
self.addEventListener('message', (event) => {
  const data = event.data || {};
  // A page that no worker served at its start asks which build it is now
  // taken over by (see the loader).
  if (data.kenoVersion && event.ports[0]) {
    event.ports[0].postMessage({ kenoVersion: BUILD.version });
    return;
  }
  if (!data.kenoTakeOver || !event.source) return;
  event.waitUntil(
    (async () => {
      const pages = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
      const alone = pages.every((page) => page.id === event.source.id);
      if (alone) await self.skipWaiting();
      event.source.postMessage({ kenoTakeOver: alone, version: BUILD.version });
    })(),
  );
});
