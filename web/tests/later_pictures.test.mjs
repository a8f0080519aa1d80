// The first download holds the title screen's pictures only; the other
// screens' come after the first frame (later.data). A player who touches
// PLAY before they have come sees the progress bar over a game that waits,
// never a screen drawn without its pictures, and plays on once they are in.
// A download of them that failed is tried again when a screen needs them.
// A save file found damaged is said on the title in a face that comes with
// them: that title's very first frame waits for them the same way.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import {
  assertSameFrame,
  compareFrames,
  gameShot,
  nativeShots,
  newDevice,
  openGame,
  overwriteStoredFile,
  playOneGame,
  probe,
  serverAndBrowser,
  storedFiles,
  tap,
  waitFor,
} from './support.mjs';

const env = serverAndBrowser();

// Holds every request for later.data until release(); the first `failures`
// of them fail instead.
async function gateLater(page, failures) {
  let open;
  const gate = new Promise((ok) => {
    open = ok;
  });
  let asked = 0;
  await page.route('**/later.data', async (route) => {
    asked++;
    if (asked <= failures) return route.abort('failed');
    await gate;
    return route.continue();
  });
  return { release: open, asked: () => asked };
}

for (const { name, failures } of [
  { name: 'held back', failures: 0 },
  { name: 'failed once, then held back', failures: 1 },
]) {
  test(`the other screens' pictures ${name}: PLAY waits behind the progress bar and plays once they are in`, async () => {
    const { context, page } = await newDevice(env.browser);
    const later = await gateLater(page, failures);
    await page.goto(env.server.url);
    await page.waitForFunction(() => document.body.dataset.state === 'running', null, { timeout: 30000 });
    if (failures) await page.waitForFunction(() => kenoPage.laterPictures() === 'failed');
    else assert.equal(await page.evaluate(() => kenoPage.laterPictures()), 'fetching');

    // The title plays without them.
    await tap(page, 'Play');
    await page.waitForFunction(() => document.body.dataset.state === 'loading');
    const held = await waitFor(page, (p) => p.paused);
    assert.equal(held.screen, 'ClassicRoom');
    // A failed download is asked for again when a screen needs it.
    await page.waitForFunction(() => kenoPage.laterPictures() === 'fetching');
    for (let guard = 0; later.asked() < failures + 1 && guard < 300; guard++)
      await new Promise((ok) => setTimeout(ok, 50));
    assert.equal(later.asked(), failures + 1);
    const loading = await page.evaluate(() => ({
      shown: getComputedStyle(document.getElementById('loading')).display !== 'none',
      bar: document.getElementById('progress').getAttribute('aria-valuenow'),
    }));
    assert.ok(loading.shown, 'the progress bar is on screen');
    assert.equal(loading.bar, '0');
    // Meanwhile nothing is handed to the canvas and the game's time stands.
    await page.evaluate(() => new Promise((ok) => setTimeout(ok, 300)));
    const still = await probe(page);
    assert.equal(still.presents, held.presents, 'a picture was painted while the pictures were missing');
    assert.equal(still.frame, held.frame);

    later.release();
    await page.waitForFunction(() => document.body.dataset.state === 'running' && kenoPage.laterPictures() === 'in', null, {
      timeout: 30000,
    });
    const going = await waitFor(page, (p) => !p.paused && p.presents > 0);
    assert.equal(going.screen, 'ClassicRoom');
    await waitFor(page, new Function('p', `return p.frame > ${held.frame + 30}`));
    assert.ok((await probe(page)).presents > held.presents, 'the play screen was shown');
    // And it plays: a bet.
    await tap(page, 'BetOne');
    await waitFor(page, (p) => p.bet === 1);
    if (!failures) assert.deepEqual(page.errors, []);
    await context.close();
  });
}

// Waits for `count` of the browser's animation frames: the game's loop runs
// once in each, so a game whose time went on would have moved by then.
function animationFrames(page, count) {
  return page.evaluate(
    (count) =>
      new Promise((ok) => {
        let seen = 0;
        const tick = () => (++seen >= count ? ok() : requestAnimationFrame(tick));
        requestAnimationFrame(tick);
      }),
    count,
  );
}

// The title's frames `from` .. `to` in the native build launched from a save
// folder holding `save` as its savedata.ini (a folder of its own each time:
// the game sets a damaged file aside in it).
function nativeTitles(name, save, scale, from, to) {
  const dir = mkdtempSync(join(tmpdir(), 'keno-save-'));
  try {
    writeFileSync(join(dir, 'savedata.ini'), save);
    return nativeShots(name, { seed: 5, scale, actions: [], from, to, save: dir });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

const NOTICE = 'Your saved game could not be read; it was kept as savedata.ini.bad-1';

test('a save damaged in storage: the title waits for its notice behind the progress bar, says it, plays on and keeps the damaged file', async () => {
  const { context, page } = await newDevice(env.browser);
  // The first visit never gets later.data (nor, then, the service worker,
  // which would answer for the page's requests from then on); the second
  // is held until released.
  const later = await gateLater(page, 1);
  assert.equal(await openGame(page, env.server.url, '?seed=5'), 'running');
  await page.evaluate(() => kenoPage.whenStored());
  const saved = (await storedFiles(page))['/save/savedata.ini'];
  assert.match(saved, /^firstlaunch=1$/m);

  // Away from the game, its stored save is damaged in one place: the line
  // that says it is no first launch becomes bytes that are no text.
  await page.route('**/elsewhere', (route) =>
    route.fulfill({ contentType: 'text/html', body: '<!doctype html><title>elsewhere</title>' }),
  );
  await page.goto(new URL('elsewhere', env.server.url).href);
  const line = new TextEncoder().encode('firstlaunch=1');
  const junk = [0xff, 0xfe, 0x00, 0x9c, 0x01, 0x80, 0xc3, 0x28, 0x00, 0x00, 0x7f, 0xe2, 0x82];
  assert.equal(junk.length, line.length);
  const at = saved.indexOf('firstlaunch=1');
  const damaged = Buffer.concat([
    Buffer.from(saved.slice(0, at)),
    Buffer.from(junk),
    Buffer.from(saved.slice(at + line.length)),
  ]);
  await overwriteStoredFile(page, '/save/savedata.ini', damaged);

  // Opened again: the game has read what it could of the file and set it
  // aside, and its title, which says so in a face still to come, is held.
  page.errors = [];
  await page.goto(env.server.url + '?seed=5');
  const held = await page.waitForFunction(
    () => {
      // The loader puts the page's script in only once its files are in.
      if (typeof kenoPage === 'undefined') return null;
      const p = kenoPage.probe();
      return p.screen === 'GameStart' && p.paused ? p : null;
    },
    null,
    { timeout: 30000, polling: 50 },
  ).then((h) => h.jsonValue());
  assert.equal(await page.evaluate(() => kenoPage.laterPictures()), 'fetching');
  const loading = await page.evaluate(() => ({
    state: document.body.dataset.state,
    shown: getComputedStyle(document.getElementById('loading')).display !== 'none',
  }));
  assert.deepEqual(loading, { state: 'loading', shown: true }, 'the progress bar is on screen');
  assert.equal(held.presents, 0, 'a title was painted before its notice could be');
  // The loop runs on, the game's time stands and nothing reaches the canvas.
  await animationFrames(page, 30);
  const still = await probe(page);
  assert.ok(still.iterations > held.iterations, 'the game loop stopped');
  assert.equal(still.frame, held.frame);
  assert.equal(still.presents, 0);
  assert.equal(await page.evaluate(() => document.body.dataset.state), 'loading');

  later.release();
  await page.waitForFunction(() => document.body.dataset.state === 'running' && kenoPage.laterPictures() === 'in', null, {
    timeout: 30000,
  });
  const shown = await waitFor(page, (p) => !p.paused && p.presents > 0);
  assert.equal(shown.screen, 'GameStart');
  // The title as the native game shows it from the same file, notice and
  // all; the same title without the notice is told apart.
  // Both count frames from the launch, whose own frame is the first.
  const shot = await gameShot(page, 'title_damaged_save');
  const [first, last] = [shot.frames[0] - 2, shot.frames[1] + 1];
  const natives = nativeTitles('title_damaged_save', damaged, shot.scale, first, last);
  const same = await compareFrames(env.browser, 'title_damaged_save', shot, natives);
  assertSameFrame('title_damaged_save', same);
  // The file's readable lines alone, undamaged, at the frame that matched.
  const readable = saved.replace('firstlaunch=1\n', '');
  const plain = nativeTitles('title_readable_save', readable, shot.scale, same.nativeFrame, same.nativeFrame);
  const other = await compareFrames(env.browser, 'title_readable_save', shot, plain);
  assert.throws(() => assertSameFrame('title_readable_save', other));
  // And a screen reader hears it.
  await page.waitForFunction(
    (notice) => [...document.querySelectorAll('#access p')].some((p) => p.textContent === notice),
    NOTICE,
    { timeout: 10000 },
  );

  // Play goes on, saved.
  const done = await playOneGame(page);
  await page.evaluate(() => kenoPage.whenStored());
  const stored = await storedFiles(page, { bytes: true });
  assert.deepEqual(stored['/save/savedata.ini.bad-1'], [...damaged], 'the damaged file was not kept as it was');
  const text = Buffer.from(stored['/save/savedata.ini']).toString('utf8');
  for (const l of text.split('\n').filter(Boolean)) assert.match(l, /^(\[\w+\]|\w+=-?[\d.e+-]+)$/, text);
  assert.match(text, /^firstlaunch=1$/m);
  assert.equal(Number(/^credit=(.*)$/m.exec(text)[1]), done.credit);
  assert.equal(Number(/^losses=(.*)$/m.exec(text)[1]), done.losses);
  assert.deepEqual(page.errors, []);

  // The next visit reads that save: no notice, the balance as it was left.
  assert.equal(await openGame(page, env.server.url, '?seed=5'), 'running');
  const again = await waitFor(page, (p) => !p.paused && p.presents > 0);
  assert.equal(again.credit, done.credit);
  assert.equal(again.losses, done.losses);
  // The layer's figures and texts are put in together: with the balance
  // there, any notice would be too.
  await page.waitForFunction(() =>
    [...document.querySelectorAll('#access li')].some((e) => e.textContent.startsWith('Balance: ')),
  );
  const texts = await page.evaluate(() => [...document.querySelectorAll('#access p')].map((p) => p.textContent));
  assert.ok(!texts.some((t) => t.includes('could not be read')), JSON.stringify(texts));
  assert.deepEqual(page.errors, []);
  await context.close();
});
