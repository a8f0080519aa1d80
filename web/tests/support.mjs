// What the page's tests share: a local web server for the built page, Debian's
// Chromium driven by playwright-core, a phone-sized context, taps on the
// game's objects, and screenshots compared with the native build's frames.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import assert from 'node:assert/strict';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { createStaticServer } from '../serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, '..', '..');
export const pageDir = process.env.KENO_WEB_DIR || join(root, 'build-web', 'web');
export const shotTool = process.env.KENO_SHOT || join(root, 'build', 'keno_shot');
export const outDir = process.env.KENO_WEB_TEST_OUT || join(root, 'build-web', 'test-output');
mkdirSync(outDir, { recursive: true });

// The game's logical screen.
export const LOGICAL_W = 960;
export const LOGICAL_H = 640;

// A phone in landscape: 844x390 CSS pixels at a device pixel ratio of 3.
export const PHONE = { width: 844, height: 390, scale: 3 };

// --- the server ---------------------------------------------------------

// The page is served from a subfolder, as on any static host, by the plain
// static server of serve.mjs (precompressed files by Accept-Encoding).
export const BASE = '/games/keno/';

export async function startServer(folder = pageDir, options = {}) {
  if (!existsSync(join(folder, 'index.html')))
    throw new Error(`${folder}/index.html is missing: build the web version first`);
  const server = createStaticServer(folder, { base: BASE, ...options });
  await new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(0, '127.0.0.1', ok);
  });
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}${BASE}`,
    // Puts another folder's files up in place of the page's, as a deploy does.
    setFolder: (next) => server.setFolder(next),
    close: () => {
      server.closeAllConnections();
      server.close();
    },
  };
}

// The page server and the browser a test file shares: started before its
// tests and closed after them. Tests read `env.server` and `env.browser`.
export function serverAndBrowser() {
  const env = { server: null, browser: null };
  before(async () => {
    env.server = await startServer();
    env.browser = await launchBrowser();
  });
  after(async () => {
    await env.browser?.close();
    env.server?.close();
  });
  return env;
}

// --- the browser --------------------------------------------------------

export function chromiumPath() {
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

function browserArgs() {
  const args = [
    '--headless',
    '--disable-gpu',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}

// Chromium on a busy machine now and then closes while it starts ("Target
// page, context or browser has been closed"): a browser that fails to start
// is started once more before the test fails.
async function startedOnceMore(start) {
  try {
    return await start();
  } catch (error) {
    console.error(`# the browser did not start (${String(error.message).split('\n')[0]}); again`);
    return start();
  }
}

export async function launchBrowser() {
  return startedOnceMore(() =>
    chromium.launch({ executablePath: chromiumPath(), args: browserArgs(), headless: true }),
  );
}

function deviceOptions(device) {
  return {
    viewport: { width: device.width, height: device.height },
    deviceScaleFactor: device.scale,
    hasTouch: true,
    isMobile: true,
  };
}

function watchErrors(page) {
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  page.on('console', (m) => {
    if (m.type() === 'error') page.errors.push(m.text());
  });
  return page;
}

export async function newDevice(browser, device = PHONE) {
  const context = await browser.newContext(deviceOptions(device));
  const page = watchErrors(await context.newPage());
  return { context, page };
}

// A phone with a profile on disk, as a browser a player uses (a new context
// is like a private window, where nothing can be installed). Close the
// context when done; the folder goes with it.
export async function newProfileDevice(device = PHONE) {
  let dir = null;
  const context = await startedOnceMore(() => {
    // A second start has a profile of its own, not what the first left.
    if (dir) rmSync(dir, { recursive: true, force: true });
    dir = mkdtempSync(join(tmpdir(), 'keno-profile-'));
    return chromium.launchPersistentContext(dir, {
      executablePath: chromiumPath(),
      args: browserArgs(),
      headless: true,
      ...deviceOptions(device),
    });
  });
  context.on('close', () => {
    try {
      rmSync(dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    } catch {
      // Chromium may still be writing into it as it exits: left to the OS.
    }
  });
  const page = watchErrors(context.pages()[0] || (await context.newPage()));
  return { context, page };
}

// The network of a slow phone line, with the browser's cache off (a first
// visit), on a page's own requests. Resolves to what it counts: the bytes
// that came over the wire for each address so far.
export async function slowLine(context, page, { downKbit = 1600, rttMs = 150 } = {}) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false,
    latency: rttMs,
    downloadThroughput: (downKbit * 1000) / 8,
    uploadThroughput: (750 * 1000) / 8,
  });
  const urls = new Map();
  const bytes = new Map();
  const sentAt = new Map(); // url -> the wall clock (ms) it was first asked for at
  cdp.on('Network.requestWillBeSent', (e) => {
    urls.set(e.requestId, e.request.url);
    if (!sentAt.has(e.request.url)) sentAt.set(e.request.url, e.wallTime * 1000);
  });
  cdp.on('Network.loadingFinished', (e) => {
    const url = urls.get(e.requestId);
    bytes.set(url, (bytes.get(url) || 0) + e.encodedDataLength);
  });
  return { cdp, bytes, sentAt, requested: () => [...urls.values()] };
}

// Resolves once the page is controlled by its service worker (it keeps the
// page for offline play from then on).
export function whenKeptOffline(page) {
  return page.waitForFunction(
    () =>
      navigator.serviceWorker &&
      navigator.serviceWorker.controller !== null &&
      navigator.serviceWorker.controller.state === 'activated',
    null,
    { timeout: 30000 },
  );
}

// Opens the game and waits for its first frame, and for the other screens'
// pictures, fetched after it, to be in (or to have failed); resolves to the
// page's state.
export async function openGame(page, url, query = '') {
  await page.goto(url + query);
  await page.waitForFunction(() => document.body.dataset.state !== 'loading', null, {
    timeout: 30000,
  });
  await page.waitForFunction(
    () => document.body.dataset.state !== 'running' || kenoPage.laterPictures() !== 'fetching',
    null,
    { timeout: 30000 },
  );
  return page.evaluate(() => document.body.dataset.state);
}

export function probe(page) {
  return page.evaluate(() => kenoPage.probe());
}

// Waits until the game's state satisfies `test` (a function of the probe,
// run in the page); resolves to that state.
export async function waitFor(page, test, timeout = 30000) {
  const handle = await page.waitForFunction(
    (src) => {
      const p = kenoPage.probe();
      return new Function('p', `return (${src})(p)`)(p) ? p : null;
    },
    test.toString(),
    { timeout, polling: 50 },
  );
  return handle.jsonValue();
}

// Waits for `count` more game frames.
export async function frames(page, count) {
  const start = (await probe(page)).frame;
  return waitFor(page, new Function('p', `return p.frame >= ${start + count}`));
}

// --- where things are ---------------------------------------------------

// The canvas's place in the page (CSS pixels) and its size in device pixels.
export function canvasGeometry(page) {
  return page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { left: r.left, top: r.top, cssW: r.width, cssH: r.height, w: c.width, h: c.height };
  });
}

// The game's picture inside `w` x `h` pixels: scaled to fit, centred (the
// letterbox rule of the SDL backend).
export function pictureRect(w, h) {
  const scale = Math.min(w / LOGICAL_W, h / LOGICAL_H);
  const pw = Math.min(w, Math.round(LOGICAL_W * scale));
  const ph = Math.min(h, Math.round(LOGICAL_H * scale));
  return { x: Math.floor((w - pw) / 2), y: Math.floor((h - ph) / 2), w: pw, h: ph, scale };
}

export async function logicalToCss(page, x, y) {
  const g = await canvasGeometry(page);
  const pic = pictureRect(g.w, g.h);
  const ratio = g.cssW / g.w; // CSS pixels per device pixel
  return { x: g.left + (pic.x + x * pic.scale) * ratio, y: g.top + (pic.y + y * pic.scale) * ratio };
}

export function area(page, name) {
  return page.evaluate((n) => kenoPage.area(n), name);
}

// One tap on the centre of the named object, as a finger would make it.
export async function tap(page, name) {
  const a = await area(page, name);
  if (!a) throw new Error(`${name} is not on screen`);
  const p = await logicalToCss(page, (a.x1 + a.x2) / 2, (a.y1 + a.y2) / 2);
  await page.touchscreen.tap(p.x, p.y);
}

export async function tapCss(page, x, y) {
  await page.touchscreen.tap(x, y);
}

// --- a game ---------------------------------------------------------------

// The draw at its fastest speed, by taps on SPEED.
export async function fastestDraw(page) {
  while ((await probe(page)).speedpick !== 3) {
    const speed = (await probe(page)).speedpick;
    await tap(page, 'SpeedPick');
    await waitFor(page, new Function('p', `return p.speedpick !== ${speed}`));
  }
}

// From the title screen, by taps: the play screen, a bet of one credit (at
// the fastest draw when `fastest`) and the numbers `marks` marked.
export async function readyToDraw(page, marks, { fastest = false } = {}) {
  await tap(page, 'Play');
  await waitFor(page, (p) => p.screen === 'ClassicRoom');
  await tap(page, 'BetOne');
  await waitFor(page, (p) => p.bet === 1);
  if (fastest) await fastestDraw(page);
  for (const [i, k] of marks.entries()) {
    await tap(page, `Normal${k}`);
    await waitFor(page, new Function('p', `return p.numberspicked === ${i + 1}`));
  }
}

// Bet one credit on 1, 2 and 3 and start: with seed 5 none of them is drawn,
// a plain loss. At the fastest draw, which is one more save.
export async function playOneGame(page) {
  await tap(page, 'Play');
  await waitFor(page, (p) => p.screen === 'ClassicRoom');
  await tap(page, 'SpeedPick');
  await waitFor(page, (p) => p.speedpick === 3);
  await tap(page, 'BetOne');
  await waitFor(page, (p) => p.bet === 1);
  for (const k of [1, 2, 3]) await tap(page, `Normal${k}`);
  await waitFor(page, (p) => p.numberspicked === 3);
  const before = await waitFor(page, () => true);
  await tap(page, 'StartRoll');
  await waitFor(page, (p) => p.ispicking === 1);
  const done = await waitFor(page, (p) => p.ispicking === 0 && p.gameover === 1, 60000);
  assert.equal(done.losses, before.losses + 1);
  assert.ok(Math.abs(done.credit - (before.credit - 0.01)) < 1e-9, `credit ${done.credit}`);
  return done;
}

// --- the save file in IndexedDB -----------------------------------------

// The files the page keeps in IndexedDB: { path: text } (folders left out),
// or { path: [byte, ...] } with `bytes`.
export function storedFiles(page, { bytes = false } = {}) {
  return page.evaluate(
    (bytes) =>
      new Promise((resolveFiles, reject) => {
        const req = indexedDB.open('/save');
        req.onerror = () => reject(req.error);
        req.onsuccess = () => {
          const db = req.result;
          const store = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA');
          const files = {};
          const cursor = store.openCursor();
          cursor.onsuccess = () => {
            const c = cursor.result;
            if (!c) {
              db.close();
              resolveFiles(files);
              return;
            }
            const contents = c.value.contents;
            if (contents) files[c.key] = bytes ? Array.from(contents) : new TextDecoder().decode(contents);
            c.continue();
          };
          cursor.onerror = () => reject(cursor.error);
        };
      }),
    bytes,
  );
}

// Puts `bytes` in place of a file the page keeps in IndexedDB, as a storage
// damaged behind the game's back would hold it. Run it on a page of the
// game's site where the game is not running (it would store its own copy
// over it).
export function overwriteStoredFile(page, path, bytes) {
  return page.evaluate(
    ({ path, bytes }) =>
      new Promise((done, reject) => {
        const req = indexedDB.open('/save');
        req.onerror = () => reject(req.error);
        req.onsuccess = () => {
          const db = req.result;
          const tx = db.transaction('FILE_DATA', 'readwrite');
          const store = tx.objectStore('FILE_DATA');
          const get = store.get(path);
          get.onsuccess = () => {
            if (!get.result) {
              tx.abort();
              reject(new Error(`${path} is not stored`));
              return;
            }
            // A new time, as a write would leave: the next load takes the file.
            store.put({ ...get.result, timestamp: new Date(), contents: new Uint8Array(bytes) }, path);
          };
          tx.oncomplete = () => {
            db.close();
            done();
          };
          tx.onerror = () => reject(tx.error);
        };
      }),
    { path, bytes: Array.from(bytes) },
  );
}

// --- frames -------------------------------------------------------------

// Resolves once the picture the game presented last is the one on screen
// (where a 2D canvas shows it, a whole new picture is read in bands:
// src/platform/web/picture.js).
export function pictureShown(page) {
  return page.evaluate(() => kenoPicture.settled());
}

// The page as shown, in device pixels, where the game's picture lies in it
// (the letterboxed rectangle), and the game frames it may show (those run
// between just before and just after the screenshot).
export async function gameShot(page, name) {
  const g = await canvasGeometry(page);
  const pic = pictureRect(g.w, g.h);
  await pictureShown(page);
  const before = (await probe(page)).frame;
  const png = await page.screenshot({ scale: 'device' });
  const after = (await probe(page)).frame;
  if (name) writeFileSync(join(outDir, `${name}.web.png`), png);
  const ratio = g.w / g.cssW; // device pixels per CSS pixel
  const rect = {
    x: Math.round(g.left * ratio) + pic.x,
    y: Math.round(g.top * ratio) + pic.y,
    w: pic.w,
    h: pic.h,
  };
  return { png, rect, scale: pic.scale, frames: [before, after] };
}

// The native build's frames after the same actions (keno_shot), at each of
// `from` .. `to` frames after the last action, as PNGs. Animations (sparkles,
// shimmering hits) make a frame's look depend on its number, and a page's
// screenshot cannot be taken at a chosen frame: the tests compare with the
// native frames around the moment and keep the closest.
// `save`, a folder, is where the native game keeps its save file (in memory
// when not given).
export function nativeShots(name, { seed, scale, actions, from, to, save }) {
  from = Math.max(0, from);
  const steps = [];
  const files = [];
  for (let f = from; f <= to; f++) {
    const file = join(outDir, `${name}.native.${f}.png`);
    steps.push(`frames:${f === from ? from : 1}`, `shot:${file}`);
    files.push({ frame: f, file });
  }
  const saveIn = save ? ['--save', save] : [];
  execFileSync(shotTool, ['--seed', String(seed), '--scale', String(scale), ...saveIn, ...actions, ...steps], {
    env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' },
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  const shots = files.map(({ frame, file }) => ({ frame, png: readFileSync(file) }));
  for (const { file } of files) rmSync(file);
  return shots;
}

// Compares the game's picture in a page shot (see gameShot) with native
// frames of the same size, in a blank page, and keeps the closest frame.
//
// WebGL and SDL's software renderer place an edge or blend a glyph up to a
// pixel apart, so a pixel matches when one of its 3x3 neighbours in the
// other picture is within `threshold` in every channel (both ways). What
// differs beyond that is counted over the whole picture (`overFraction`) and
// in the 32x32 tile where most differs (`worstTile`, where a changed digit
// or a missing mark shows however small the rest of the differences are).
// The plain mean difference per pixel is `meanDiff`. Writes the closest
// native frame and a picture of the differences beside the page's shot.
export async function compareFrames(browser, name, shot, natives, threshold = 48) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const result = await page.evaluate(
    async ({ web, rect, natives, threshold }) => {
      const load = (src) =>
        new Promise((ok, fail) => {
          const img = new Image();
          img.onload = () => ok(img);
          img.onerror = fail;
          img.src = src;
        });
      const w = rect.w;
      const h = rect.h;
      const pixels = (img, x, y) => {
        const c = document.createElement('canvas');
        c.width = w;
        c.height = h;
        const g = c.getContext('2d');
        g.drawImage(img, -x, -y);
        return g.getImageData(0, 0, w, h).data;
      };
      const channelDiff = (p, i, q, j) =>
        Math.max(Math.abs(p[i] - q[j]), Math.abs(p[i + 1] - q[j + 1]), Math.abs(p[i + 2] - q[j + 2]));
      // For each pixel of p: is no pixel of q around it within the threshold?
      const unmatched = (p, q, out) => {
        for (let y = 0; y < h; y++) {
          for (let x = 0; x < w; x++) {
            const i = (y * w + x) * 4;
            let found = false;
            for (let dy = -1; dy <= 1 && !found; dy++) {
              const yy = y + dy;
              if (yy < 0 || yy >= h) continue;
              for (let dx = -1; dx <= 1; dx++) {
                const xx = x + dx;
                if (xx < 0 || xx >= w) continue;
                if (channelDiff(p, i, q, (yy * w + xx) * 4) <= threshold) {
                  found = true;
                  break;
                }
              }
            }
            if (!found) out[y * w + x] = 1;
          }
        }
      };
      const pa = pixels(await load(web), rect.x, rect.y);
      let best = null;
      for (const native of natives) {
        const img = await load(native.src);
        if (img.width !== w || img.height !== h)
          return { sizeMismatch: [w, h, img.width, img.height] };
        const pb = pixels(img, 0, 0);
        let sum = 0;
        for (let i = 0; i < pa.length; i += 4) sum += channelDiff(pa, i, pb, i);
        const bad = new Uint8Array(w * h);
        unmatched(pa, pb, bad);
        unmatched(pb, pa, bad);
        let over = 0;
        const T = 32;
        const tiles = new Map();
        for (let y = 0; y < h; y++)
          for (let x = 0; x < w; x++)
            if (bad[y * w + x]) {
              over++;
              const key = Math.floor(y / T) * 1000 + Math.floor(x / T);
              tiles.set(key, (tiles.get(key) || 0) + 1);
            }
        let worst = 0;
        for (const n of tiles.values()) worst = Math.max(worst, n / (T * T));
        const stats = {
          nativeFrame: native.frame,
          meanDiff: sum / (w * h),
          overFraction: over / (w * h),
          worstTile: worst,
        };
        if (!best || stats.worstTile + stats.overFraction < best.stats.worstTile + best.stats.overFraction)
          best = { stats, bad, src: native.src };
      }
      const diff = document.createElement('canvas');
      diff.width = w;
      diff.height = h;
      const dg = diff.getContext('2d');
      const out = dg.createImageData(w, h);
      for (let i = 0; i < w * h; i++) {
        const v = pa[i * 4] / 4; // the page's picture, dimmed, under the differences
        out.data[i * 4] = best.bad[i] ? 255 : v;
        out.data[i * 4 + 1] = best.bad[i] ? 0 : v;
        out.data[i * 4 + 2] = best.bad[i] ? 0 : v;
        out.data[i * 4 + 3] = 255;
      }
      dg.putImageData(out, 0, 0);
      return { ...best.stats, width: w, height: h, diff: diff.toDataURL(), native: best.src };
    },
    {
      web: 'data:image/png;base64,' + shot.png.toString('base64'),
      rect: shot.rect,
      natives: natives.map((n) => ({ frame: n.frame, src: 'data:image/png;base64,' + n.png.toString('base64') })),
      threshold,
    },
  );
  await context.close();
  if (result.diff) {
    writeFileSync(join(outDir, `${name}.diff.png`), Buffer.from(result.diff.split(',')[1], 'base64'));
    writeFileSync(join(outDir, `${name}.native.png`), Buffer.from(result.native.split(',')[1], 'base64'));
    delete result.diff;
    delete result.native;
  }
  return result;
}

// The limits a frame must keep to count as the native one (see compareFrames).
export function assertSameFrame(name, cmp, limits = {}) {
  const { over = 0.003, tile = 0.1, mean = 3 } = limits;
  const text = `${name} differs from the native frame: ${JSON.stringify(cmp)} (see ${outDir})`;
  if (cmp.sizeMismatch) throw new Error(`${name}: sizes differ: ${cmp.sizeMismatch}`);
  if (!(cmp.overFraction < over && cmp.worstTile < tile && cmp.meanDiff < mean)) throw new Error(text);
}

// Figures the tests measure, gathered for the report (build-web/test-output/figures.json).
export function recordFigure(key, value) {
  const file = join(outDir, 'figures.json');
  const figures = existsSync(file) ? JSON.parse(readFileSync(file, 'utf8')) : {};
  figures[key] = value;
  writeFileSync(file, JSON.stringify(figures, null, 2) + '\n');
}
