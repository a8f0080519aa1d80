// A new build put up on the host while a game is played: the service worker
// installs it in the background, the running game keeps every file of its
// own build (its interstitial included, fetched later), a second page opened
// meanwhile is still the old build, and the new one takes over at the next
// launch, with the save kept.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import {
  launchBrowser,
  newDevice,
  openGame,
  pageDir,
  playOneGame,
  probe,
  root,
  startServer,
  tap,
  waitFor,
  whenKeptOffline,
} from './support.mjs';

const work = mkdtempSync(join(tmpdir(), 'keno-builds-'));
after(() => rmSync(work, { recursive: true, force: true }));

// Build A is the one built; build B the same with one changed file, finished
// again as the build finishes it.
function builds() {
  const dir = mkdtempSync(join(work, 'builds-'));
  const a = join(dir, 'a');
  const b = join(dir, 'b');
  cpSync(pageDir, a, { recursive: true });
  cpSync(pageDir, b, { recursive: true });
  appendFileSync(join(b, 'index.js'), '\n// the next build\n');
  execFileSync('python3', [join(root, 'src/platform/web/finish_page.py'), '--source', root, '--no-compress', b]);
  const version = (dir) =>
    JSON.parse(/<script id="keno-build" type="application\/json">(.*?)<\/script>/s.exec(readFileSync(join(dir, 'index.html'), 'utf8'))[1])
      .version;
  return { a, b, versionA: version(a), versionB: version(b) };
}

const pageVersion = (page) => page.evaluate(() => kenoPage.version());

test('a new build waits while a game runs and takes over at the next launch', async () => {
  const { a, b, versionA, versionB } = builds();
  assert.notEqual(versionA, versionB);
  const server = await startServer(a);
  const browser = await launchBrowser();
  try {
    const { context, page } = await newDevice(browser);
    assert.equal(await openGame(page, server.url, '?seed=5'), 'running');
    await whenKeptOffline(page);
    assert.equal(await pageVersion(page), versionA);

    // A game in progress when the new build goes up and is found.
    await playOneGame(page);
    server.setFolder(b);
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await page.waitForFunction(
      () => navigator.serviceWorker.getRegistration().then((r) => !!(r.waiting && r.waiting.state === 'installed')),
      null,
      { timeout: 30000, polling: 200 },
    );
    // The running game is untouched: the old worker still serves it, from
    // the old build's files (the interstitial, fetched later, is the old one).
    assert.equal(await pageVersion(page), versionA);
    const interstitial = await page.evaluate(() =>
      fetch('house_ad.png').then((r) => r.arrayBuffer()).then((b) => b.byteLength),
    );
    assert.equal(interstitial, readFileSync(join(a, 'house_ad.png')).length);
    await tap(page, 'StartRoll');
    await waitFor(page, (p) => p.ispicking === 1);
    const played = await waitFor(page, (p) => p.ispicking === 0 && p.gameover === 1, 60000);

    // Another page opened meanwhile does not take over under the running game.
    const second = await context.newPage();
    assert.equal(await openGame(second, server.url), 'running');
    assert.equal(await pageVersion(second), versionA);
    await second.close();
    assert.equal((await probe(page)).screen, 'ClassicRoom');

    // The next launch: every page of the game closed, the game opened again.
    await page.evaluate(() => kenoPage.whenStored());
    await page.close();
    const next = await context.newPage();
    await next.goto(server.url);
    await next.waitForFunction(
      () => document.body.dataset.state === 'running' && typeof kenoPage !== 'undefined',
      null,
      { timeout: 30000 },
    );
    assert.equal(await pageVersion(next), versionB);
    assert.equal((await probe(next)).credit, played.credit);
    await context.close();
  } finally {
    await browser.close();
    server.close();
  }
});

test('a reload of the only page is a launch: the waiting build takes over before the game starts', async () => {
  const { a, b, versionB } = builds();
  const server = await startServer(a);
  const browser = await launchBrowser();
  try {
    const { context, page } = await newDevice(browser);
    assert.equal(await openGame(page, server.url), 'running');
    await whenKeptOffline(page);
    // A player's touch (Chromium defers update checks of a page never touched).
    await tap(page, 'Info');
    await waitFor(page, (p) => p.screen === 'HelpRoom');
    server.setFolder(b);
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await page.waitForFunction(
      () => navigator.serviceWorker.getRegistration().then((r) => !!(r.waiting && r.waiting.state === 'installed')),
      null,
      { timeout: 30000, polling: 200 },
    );
    await page.reload();
    await page.waitForFunction(
      () => document.body.dataset.state === 'running' && typeof kenoPage !== 'undefined',
      null,
      { timeout: 30000 },
    );
    assert.equal(await pageVersion(page), versionB);
    await waitFor(page, (p) => p.screen === 'GameStart');
    await context.close();
  } finally {
    await browser.close();
    server.close();
  }
});
