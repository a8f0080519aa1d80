// The save file in the browser's storage: a storage that is missing, blocked,
// silent or full never stops play.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  newDevice,
  openGame,
  playOneGame,
  serverAndBrowser,
  storedFiles,
  tap,
  waitFor,
} from './support.mjs';

const env = serverAndBrowser();

// Ways for IndexedDB to be unusable, installed before the page's own scripts.
const brokenStorage = [
  {
    name: 'no IndexedDB at all',
    load: 'unavailable',
    script: () => {
      Object.defineProperty(window, 'indexedDB', { value: undefined });
    },
  },
  {
    name: 'IndexedDB out of reach (a sandboxed frame)',
    load: 'unavailable',
    script: () => {
      Object.defineProperty(window, 'indexedDB', {
        get() {
          throw new DOMException('sandboxed', 'SecurityError');
        },
      });
    },
  },
  {
    name: 'IndexedDB refused (private mode, blocked by settings)',
    load: 'error',
    script: () => {
      IDBFactory.prototype.open = () => {
        throw new DOMException('refused', 'SecurityError');
      };
    },
  },
  {
    name: 'IndexedDB that never answers',
    load: 'timeout',
    script: () => {
      IDBFactory.prototype.open = () => ({});
    },
  },
];

for (const broken of brokenStorage) {
  test(`${broken.name}: the game starts and plays from memory`, async () => {
    const { context, page } = await newDevice(env.browser);
    await context.addInitScript(broken.script);
    assert.equal(await openGame(page, env.server.url, '?seed=5'), 'running');
    assert.equal((await page.evaluate(() => kenoPage.storage())).load, broken.load);
    const start = await waitFor(page, () => true);
    assert.equal(start.credit, 500);
    await playOneGame(page);
    assert.deepEqual(page.errors, []);
    await context.close();
  });
}

test('a full storage: play goes on, and the save is stored again once there is room', async () => {
  const { context, page } = await newDevice(env.browser);
  await context.addInitScript(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
      if (window.storageFull) throw new DOMException('no room', 'QuotaExceededError');
      return put.apply(this, args);
    };
  });
  assert.equal(await openGame(page, env.server.url, '?seed=5'), 'running');
  await page.evaluate(() => kenoPage.whenStored());
  const stored = await storedFiles(page);
  assert.match(stored['/save/savedata.ini'], /^credit=500$/m);

  await page.evaluate(() => {
    window.storageFull = true;
  });
  const done = await playOneGame(page);
  const full = await page.evaluate(() => kenoPage.whenStored());
  assert.ok(full.failures > 0, 'no store was refused');
  // What could not be stored is not there; the old save is whole.
  assert.match((await storedFiles(page))['/save/savedata.ini'], /^credit=500$/m);

  // Room again: the next save stores the whole file, with every change since.
  await page.evaluate(() => {
    window.storageFull = false;
  });
  await tap(page, 'StartRoll');
  const next = await waitFor(page, (p) => p.ispicking === 1);
  await page.evaluate(() => kenoPage.whenStored());
  const text = (await storedFiles(page))['/save/savedata.ini'];
  assert.equal(Number(/^credit=(.*)$/m.exec(text)[1]), next.credit);
  assert.equal(Number(/^losses=(.*)$/m.exec(text)[1]), done.losses);
  assert.deepEqual(page.errors, []);
  await context.close();
});
