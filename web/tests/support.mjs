// What the page's tests share: a local web server for the built page, Debian's
// Chromium driven by playwright-core, a phone-sized context, taps on the
// game's objects, and screenshots compared with the native build's frames.
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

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

export async function startServer() {
  if (!existsSync(join(pageDir, 'index.html')))
    throw new Error(`${pageDir}/index.html is missing: build the web version first`);
  const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1'], {
    cwd: pageDir,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const port = await new Promise((resolvePort, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('the web server did not start')), 10000);
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const m = /port (\d+)/.exec(text);
      if (m) {
        clearTimeout(timer);
        resolvePort(Number(m[1]));
      }
    });
    server.on('exit', (code) => reject(new Error(`the web server exited (${code})`)));
  });
  server.stderr.resume();
  return { url: `http://127.0.0.1:${port}/`, close: () => server.kill() };
}

// --- the browser --------------------------------------------------------

export function chromiumPath() {
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

export async function launchBrowser() {
  const args = [
    '--headless',
    '--disable-gpu',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: chromiumPath(), args, headless: true });
}

export async function newDevice(browser, device = PHONE) {
  const context = await browser.newContext({
    viewport: { width: device.width, height: device.height },
    deviceScaleFactor: device.scale,
    hasTouch: true,
    isMobile: true,
  });
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  page.on('console', (m) => {
    if (m.type() === 'error') page.errors.push(m.text());
  });
  return { context, page };
}

// Opens the game and waits for its first frame; resolves to the page's state.
export async function openGame(page, url, query = '') {
  await page.goto(url + query);
  await page.waitForFunction(() => document.body.dataset.state !== 'loading', null, {
    timeout: 30000,
  });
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

// --- the save file in IndexedDB -----------------------------------------

// The files the page keeps in IndexedDB: { path: text } (folders left out).
export function storedFiles(page) {
  return page.evaluate(
    () =>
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
            if (c.value.contents) files[c.key] = new TextDecoder().decode(c.value.contents);
            c.continue();
          };
          cursor.onerror = () => reject(cursor.error);
        };
      }),
  );
}

// --- frames -------------------------------------------------------------

// The page as shown, in device pixels, and where the game's picture lies in
// it (the letterboxed rectangle).
export async function gameShot(page, name) {
  const g = await canvasGeometry(page);
  const pic = pictureRect(g.w, g.h);
  const png = await page.screenshot({ scale: 'device' });
  if (name) writeFileSync(join(outDir, `${name}.web.png`), png);
  const ratio = g.w / g.cssW; // device pixels per CSS pixel
  const rect = {
    x: Math.round(g.left * ratio) + pic.x,
    y: Math.round(g.top * ratio) + pic.y,
    w: pic.w,
    h: pic.h,
  };
  return { png, rect, scale: pic.scale };
}

// The native build's frame after the same actions (keno_shot), as PNG.
export function nativeShot(name, { seed, scale, actions }) {
  const file = join(outDir, `${name}.native.png`);
  execFileSync(shotTool, ['--seed', String(seed), '--scale', String(scale), ...actions, `shot:${file}`], {
    env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' },
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  return readFileSync(file);
}

// Compares the game's picture in a page shot (see gameShot) with a native
// frame of the same size, in a blank page: how many pixels differ by more
// than `threshold` in some channel, and the mean difference. Writes a picture
// of the differences beside the two frames.
export async function compareFrames(browser, name, shot, nativePng, threshold = 48) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const result = await page.evaluate(
    async ({ a, b, rect, threshold }) => {
      const load = (src) =>
        new Promise((ok, fail) => {
          const img = new Image();
          img.onload = () => ok(img);
          img.onerror = fail;
          img.src = src;
        });
      const [ia, ib] = await Promise.all([load(a), load(b)]);
      if (rect.w !== ib.width || rect.h !== ib.height)
        return { sizeMismatch: [rect.w, rect.h, ib.width, ib.height] };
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
      const pa = pixels(ia, rect.x, rect.y);
      const pb = pixels(ib, 0, 0);
      const diff = document.createElement('canvas');
      diff.width = w;
      diff.height = h;
      const dg = diff.getContext('2d');
      const out = dg.createImageData(w, h);
      let sum = 0;
      let over = 0;
      for (let i = 0; i < pa.length; i += 4) {
        const d = Math.max(
          Math.abs(pa[i] - pb[i]),
          Math.abs(pa[i + 1] - pb[i + 1]),
          Math.abs(pa[i + 2] - pb[i + 2]),
        );
        sum += d;
        if (d > threshold) over++;
        out.data[i] = d > threshold ? 255 : d * 4;
        out.data[i + 1] = d > threshold ? 0 : d * 4;
        out.data[i + 2] = d > threshold ? 0 : d * 4;
        out.data[i + 3] = 255;
      }
      dg.putImageData(out, 0, 0);
      const n = w * h;
      return { width: w, height: h, meanDiff: sum / n, overFraction: over / n, diff: diff.toDataURL() };
    },
    {
      a: 'data:image/png;base64,' + shot.png.toString('base64'),
      rect: shot.rect,
      b: 'data:image/png;base64,' + nativePng.toString('base64'),
      threshold,
    },
  );
  await context.close();
  if (result.diff) {
    writeFileSync(join(outDir, `${name}.diff.png`), Buffer.from(result.diff.split(',')[1], 'base64'));
    delete result.diff;
  }
  return result;
}

// Figures the tests measure, gathered for the report (build-web/test-output/figures.json).
export function recordFigure(key, value) {
  const file = join(outDir, 'figures.json');
  const figures = existsSync(file) ? JSON.parse(readFileSync(file, 'utf8')) : {};
  figures[key] = value;
  writeFileSync(file, JSON.stringify(figures, null, 2) + '\n');
}
