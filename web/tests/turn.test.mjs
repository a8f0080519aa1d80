// A phone turned upright in the middle of a draw: the page asks to turn it
// back, the game stands still behind that screen (no frame runs, a touch
// does nothing), and turned back to landscape it goes on from the very
// frame where it stopped.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { PHONE, frames, newDevice, openGame, probe, readyToDraw, serverAndBrowser, tap, waitFor } from './support.mjs';

const env = serverAndBrowser();

const turnScreen = (page) => page.getByText('Turn your phone to play');

test('upright, the turn screen with the game paused behind it; in landscape again it goes on where it was', async () => {
  const { context, page } = await newDevice(env.browser);
  assert.equal(await openGame(page, env.server.url, '?seed=5'), 'running');
  assert.equal(await turnScreen(page).isVisible(), false);
  await readyToDraw(page, [5, 10, 14]);
  await tap(page, 'StartRoll');
  await waitFor(page, (p) => p.ispicking === 1);
  await frames(page, 60); // a few balls into the draw

  const turnedAt = Date.now();
  await page.setViewportSize({ width: PHONE.height, height: PHONE.width });
  await turnScreen(page).waitFor({ state: 'visible', timeout: 5000 });
  const held = await waitFor(page, (p) => p.paused === true, 5000);
  // A touch on the turn screen reaches nothing, and no frame runs.
  await page.touchscreen.tap(PHONE.height / 2, PHONE.width / 2);
  await page.waitForTimeout(1000);
  const still = await probe(page);
  assert.equal(still.frame, held.frame, 'game frames ran behind the turn screen');
  assert.equal(still.ispicking, 1);
  assert.equal(still.credit, held.credit);

  await page.setViewportSize({ width: PHONE.width, height: PHONE.height });
  await turnScreen(page).waitFor({ state: 'hidden', timeout: 5000 });
  const back = await waitFor(page, (p) => p.paused === false, 5000);
  // Where it stopped: the time upright (60 frames a second) is not owed to
  // it; the few frames since are the polling's.
  const uprightFrames = ((Date.now() - turnedAt) * 60) / 1000;
  assert.ok(back.frame - held.frame < uprightFrames / 3, `jumped from frame ${held.frame} to ${back.frame}`);
  assert.equal(back.screen, 'ClassicRoom');
  // And the draw plays to its end: three hits of three with seed 5.
  const done = await waitFor(page, (p) => p.ispicking === 0 && p.gameover === 1, 60000);
  assert.equal(done.hit, 3);
  assert.deepEqual(page.errors, []);
  await context.close();
});
