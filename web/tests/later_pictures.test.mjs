// The first download holds the title screen's pictures only; the other
// screens' come after the first frame (later.data). A player who touches
// PLAY before they have come sees the progress bar over a game that waits,
// never a screen drawn without its pictures, and plays on once they are in.
// A download of them that failed is tried again when a screen needs them.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { newDevice, probe, serverAndBrowser, tap, waitFor } from './support.mjs';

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
