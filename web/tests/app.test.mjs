// The page as an app on a phone: installable (a manifest with its icons, a
// service worker), playable offline after one visit, its save kept in
// persistent storage, and a first visit on a slow line that shows the real
// progress of its download and fetches nothing the first frame does not
// need. The size and time of that first visit are recorded as figures
// (build-web/test-output/figures.json), not asserted.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  newDevice,
  newProfileDevice,
  openGame,
  playOneGame,
  probe,
  recordFigure,
  serverAndBrowser,
  slowLine,
  startServer,
  storedFiles,
  tap,
  waitFor,
  whenKeptOffline,
} from './support.mjs';

const env = serverAndBrowser();

// Width and height from a PNG's header.
function pngSize(bytes) {
  assert.equal(bytes.subarray(1, 4).toString('latin1'), 'PNG');
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

test('installable: a manifest with its icons, a service worker, no installability errors', async () => {
  const { context, page } = await newProfileDevice();
  assert.equal(await openGame(page, env.server.url), 'running');
  await whenKeptOffline(page);
  const cdp = await context.newCDPSession(page);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);

  const { url, errors, data } = await cdp.send('Page.getAppManifest');
  assert.deepEqual(errors, []);
  const manifest = JSON.parse(data);
  assert.equal(manifest.name, 'Keno');
  assert.equal(manifest.short_name, 'Keno');
  assert.ok(['fullscreen', 'standalone'].includes(manifest.display));
  assert.equal(manifest.orientation, 'landscape');
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/i);
  assert.match(manifest.background_color, /^#[0-9a-f]{6}$/i);
  // Every icon is there at the size it claims; 192, 512 and a maskable one.
  const seen = [];
  for (const icon of manifest.icons) {
    const response = await page.request.get(new URL(icon.src, url).href);
    assert.equal(response.status(), 200, icon.src);
    assert.equal(response.headers()['content-type'], 'image/png', icon.src);
    const [w, h] = pngSize(await response.body());
    assert.equal(`${w}x${h}`, icon.sizes, icon.src);
    seen.push(`${icon.sizes} ${icon.purpose || 'any'}`);
  }
  for (const want of ['192x192 any', '512x512 any', '512x512 maskable']) assert.ok(seen.includes(want), want);

  // The icons of the page itself: a favicon and the one iOS puts on its home screen.
  const links = await page.evaluate(() =>
    [...document.querySelectorAll('link[rel~="icon"], link[rel="apple-touch-icon"]')].map((l) => ({
      rel: l.rel,
      href: l.href,
    })),
  );
  assert.ok(links.some((l) => l.rel === 'apple-touch-icon'));
  assert.ok(links.some((l) => l.rel === 'icon' && l.href.endsWith('favicon.ico')));
  for (const link of links) {
    const response = await page.request.get(link.href);
    assert.equal(response.status(), 200, link.href);
    assert.match(response.headers()['content-type'], /^image\//, link.href);
  }
  const touchIcon = await page.request.get(links.find((l) => l.rel === 'apple-touch-icon').href);
  assert.deepEqual(pngSize(await touchIcon.body()), [180, 180]);
  const ios = await page.evaluate(() => ({
    capable: document.querySelector('meta[name="apple-mobile-web-app-capable"]')?.content,
    title: document.querySelector('meta[name="apple-mobile-web-app-title"]')?.content,
  }));
  assert.deepEqual(ios, { capable: 'yes', title: 'Keno' });
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('offline after one visit: a reload plays a whole game and saves it', async () => {
  const { context, page } = await newDevice(env.browser);
  assert.equal(await openGame(page, env.server.url, '?seed=5'), 'running');
  await whenKeptOffline(page);

  await context.setOffline(true);
  // Nothing from the network now: what the page gets, it gets from its worker.
  assert.equal(await page.evaluate(() => fetch('licences/LICENSE-DejaVu.txt').then(() => 'fetched', () => 'offline')), 'offline');
  page.errors.length = 0; // that refused fetch's own report
  await page.reload();
  await page.waitForFunction(() => document.body.dataset.state !== 'loading', null, { timeout: 30000 });
  assert.equal(await page.evaluate(() => document.body.dataset.state), 'running');
  recordFigure('offline_navigation_to_first_frame_ms', Math.round(await page.evaluate(() => kenoPage.startedAt())));

  const done = await playOneGame(page);
  await page.evaluate(() => kenoPage.whenStored());
  const saved = (await storedFiles(page))['/save/savedata.ini'];
  assert.equal(Number(/^losses=(.*)$/m.exec(saved)[1]), done.losses);
  assert.equal(Number(/^credit=(.*)$/m.exec(saved)[1]), done.credit);

  // And the next launch, still offline, starts from that save.
  await page.reload();
  await page.waitForFunction(() => document.body.dataset.state === 'running', null, { timeout: 30000 });
  const relaunched = await probe(page);
  assert.equal(relaunched.credit, done.credit);
  assert.equal(relaunched.losses, done.losses);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('a page opened while the first worker installs is taken over by it as it loads, not loaded again', async () => {
  const { context, page } = await newDevice(env.browser);
  // The worker's install is held until a second page is loading, and that
  // page's game until the worker has taken it over.
  let releaseInstall;
  const installHeld = new Promise((resolve) => (releaseInstall = resolve));
  let releaseGame;
  const gameHeld = new Promise((resolve) => (releaseGame = resolve));
  await context.route('**/later.data', async (route) => {
    if (route.request().serviceWorker()) await installHeld;
    await route.continue();
  });
  try {
    assert.equal(await openGame(page, env.server.url), 'running');
    await page.waitForFunction(
      () => navigator.serviceWorker.getRegistration().then((r) => !!(r && r.installing)),
      null,
      { timeout: 30000, polling: 100 },
    );
    const second = await context.newPage();
    await second.route('**/index.js', async (route) => {
      await gameHeld;
      await route.continue();
    });
    await second.goto(env.server.url);
    assert.equal(await second.evaluate(() => navigator.serviceWorker.controller), null);
    releaseInstall();
    await second.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {
      timeout: 30000,
      polling: 100,
    });
    releaseGame();
    await second.waitForFunction(
      () => document.body.dataset.state === 'running' && typeof kenoPage !== 'undefined',
      null,
      { timeout: 30000 },
    );
    // Loaded once: the worker is the build the page was fetching already.
    assert.equal(await second.evaluate(() => performance.getEntriesByType('navigation')[0].type), 'navigate');
  } finally {
    releaseInstall();
    releaseGame();
  }
  await context.close();
});

test('persistent storage is asked for once, when the game has first saved', async () => {
  const { context, page } = await newDevice(env.browser);
  await context.addInitScript(() => {
    window.persistAsked = [];
    const persist = StorageManager.prototype.persist;
    StorageManager.prototype.persist = function () {
      window.persistAsked.push(typeof kenoPage === 'undefined' ? -1 : kenoPage.storage().stores);
      return persist.call(this);
    };
  });
  assert.equal(await openGame(page, env.server.url), 'running');
  await page.evaluate(() => kenoPage.whenStored());
  await page.waitForFunction(() => !['not asked', 'asking'].includes(kenoPage.storage().persist));
  // More saves do not ask again.
  await tap(page, 'Play');
  await waitFor(page, (p) => p.screen === 'ClassicRoom');
  await tap(page, 'SpeedPick');
  await page.evaluate(() => kenoPage.whenStored());
  const asked = await page.evaluate(() => window.persistAsked);
  assert.equal(asked.length, 1, `asked ${asked.length} times`);
  assert.ok(asked[0] >= 1, 'asked before anything was stored');
  const answer = await page.evaluate(() => kenoPage.storage().persist);
  assert.ok(['granted', 'refused'].includes(answer), answer);
  await context.close();
});

// A first visit on a slow phone line (1.6 Mbit/s down, 150 ms round trip,
// no cache), served with brotli and then with gzip only.
for (const encoding of ['br', 'gzip']) {
  test(`a first visit on a slow line (${encoding}): the progress bar follows the bytes, nothing unneeded is fetched`, async (t) => {
    const server = encoding === 'br' ? env.server : await startServer(undefined, { encodings: [encoding] });
    // Closed however the test ends: a server left open keeps the run from ending.
    if (server !== env.server) t.after(() => server.close());
    const { context, page } = await newDevice(env.browser);
    t.after(() => context.close());
    await context.addInitScript(() => {
      // Tasks of the main thread longer than 50 ms, from navigation on.
      window.longTasks = [];
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) window.longTasks.push([e.startTime, e.duration]);
      }).observe({ type: 'longtask', buffered: true });
      window.progressSeen = [];
      const watch = setInterval(() => {
        const bar = document.getElementById('progress');
        if (!bar) return;
        const value = Number(bar.getAttribute('aria-valuenow'));
        const seen = window.progressSeen;
        if (seen[seen.length - 1] !== value) seen.push(value);
        if (document.body.dataset.state !== 'loading') clearInterval(watch);
      }, 20);
    });
    const line = await slowLine(context, page);
    const wall = Date.now();
    assert.equal(await openGame(page, server.url), 'running');
    const firstFrame = await page.evaluate(() => kenoPage.startedAt());
    const wallMs = Date.now() - wall;
    const bytes = Object.fromEntries(line.bytes);
    const total = Object.values(bytes).reduce((a, b) => a + b, 0);
    // After the first frame: the other screens' pictures (openGame waited
    // for them), the service worker registered once they are in, the tab's
    // icons.
    const afterFirstFrame = Object.entries(bytes)
      .filter(([url]) => /\/(later\.data|sw\.js|favicon\.ico|icon-192\.png)$/.test(new URL(url).pathname))
      .reduce((sum, [, b]) => sum + b, 0);

    // The bar moved with the download, never back, and was full before the game.
    const seen = await page.evaluate(() => window.progressSeen);
    for (let i = 1; i < seen.length; i++) assert.ok(seen[i] >= seen[i - 1], `back from ${seen[i - 1]} to ${seen[i]}`);
    const between = seen.filter((v) => v > 0 && v < 100);
    assert.ok(between.length >= 10, `the bar showed ${JSON.stringify(seen)}`);
    assert.ok(between.some((v) => v >= 30 && v <= 70), `no middle in ${JSON.stringify(seen)}`);
    assert.equal(seen[seen.length - 1], 100);

    // The first frame needs the page and the game's files: no interstitial,
    // no licence, no icon; the tab's icons come after it, if at all.
    const fetched = line.requested().map((u) => new URL(u).pathname.split('/').pop());
    for (const unwanted of ['house_ad.png', 'LICENSE-DejaVu.txt', 'icon-512.png', 'icon-maskable-512.png'])
      assert.ok(!fetched.includes(unwanted), `${unwanted} fetched before it was needed`);
    const firstFrameAt = await page.evaluate(() => performance.timeOrigin + kenoPage.startedAt());
    for (const [url, at] of line.sentAt) {
      const file = new URL(url).pathname.split('/').pop();
      if (['favicon.ico', 'icon-192.png', 'apple-touch-icon.png'].includes(file))
        assert.ok(at >= firstFrameAt, `${file} asked for ${Math.round(firstFrameAt - at)} ms before the first frame`);
    }

    // The main thread over the five seconds after the first frame: its long
    // tasks, and the time they blocked it (each one's part beyond 50 ms),
    // from navigation to then.
    await page.evaluate(() => new Promise((ok) => setTimeout(ok, 5000)));
    const tasks = await page.evaluate(() => window.longTasks);
    const blocking = (list) => Math.round(list.reduce((sum, [, d]) => sum + Math.max(0, d - 50), 0));
    const later = tasks.filter(([start]) => start >= firstFrame);
    recordFigure(`cold_load_${encoding}`, {
      long_tasks: {
        total_blocking_ms_to_5s_after_first_frame: blocking(tasks),
        longest_ms: Math.round(Math.max(0, ...tasks.map(([, d]) => d))),
        after_first_frame: later.length,
        longest_after_first_frame_ms: Math.round(Math.max(0, ...later.map(([, d]) => d))),
      },
      bytes_transferred: total,
      bytes_before_first_frame: total - afterFirstFrame,
      bytes_after_first_frame: afterFirstFrame,
      navigation_to_first_frame_ms: Math.round(firstFrame),
      wall_ms: wallMs,
      loader: await page.evaluate(() => kenoLoader.timings()),
      files: bytes,
    });
  });
}
