// The ad break on a phone: five plain losses by taps bring the session
// summary and CONTINUE; CONTINUE brings the house interstitial over the game
// (the game's frames stand still under it), whose close button works only
// once its countdown is over; closed, the game goes on.
//
// The seed fixes the draws: with seed 5 none of the first five games draws
// 2, 7 or 9, so three spots on them lose five times without a hit.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import {
  area,
  assertSameFrame,
  compareFrames,
  frames,
  logicalToCss,
  newDevice,
  openGame,
  outDir,
  pictureShown,
  probe,
  readyToDraw,
  recordFigure,
  serverAndBrowser,
  tap,
  tapCss,
  waitFor,
} from './support.mjs';

const SEED = 5;
const MARKS = [2, 7, 9];
// The interstitial's close button (logical units) and its countdown.
const CLOSE_CENTRE = { x: 894 + 24, y: 18 + 24 };
const COUNTDOWN_MS = 3000;
// The prompt line under the board, between the board and the buttons: the
// prompt is all that is ever drawn there.
const PROMPT_STRIP = { x1: 330, y1: 520, x2: 726, y2: 546 };

const env = serverAndBrowser();

// The prompt strip as shown, in device pixels (a page shot as compareFrames
// takes it, with its game picture the whole shot).
async function promptShot(page) {
  const a = await logicalToCss(page, PROMPT_STRIP.x1, PROMPT_STRIP.y1);
  const b = await logicalToCss(page, PROMPT_STRIP.x2, PROMPT_STRIP.y2);
  await pictureShown(page);
  const png = await page.screenshot({
    scale: 'device',
    clip: { x: a.x, y: a.y, width: b.x - a.x, height: b.y - a.y },
  });
  // The shot's own size (its PNG header): the clip is rounded to whole pixels.
  return { png, rect: { x: 0, y: 0, w: png.readUInt32BE(16), h: png.readUInt32BE(20) } };
}

// The strip against the reference; the comparison (see compareFrames) of
// two shots of the same size.
async function comparePrompt(name, shot, reference) {
  const cmp = await compareFrames(env.browser, name, shot, [{ frame: 0, png: reference.png }]);
  assert.equal(cmp.sizeMismatch, undefined, `${name}: sizes differ`);
  return cmp;
}

async function tapClose(page) {
  const p = await logicalToCss(page, CLOSE_CENTRE.x, CLOSE_CENTRE.y);
  await tapCss(page, p.x, p.y);
}

// The game's state once the interstitial covers it, with the page's clock the
// last time it was seen uncovered (window.seenUncoveredAt, set before the tap
// that opens it): the countdown starts later than that.
async function coveredSince(page) {
  const handle = await page.waitForFunction(
    () => {
      const p = kenoPage.probe();
      if (p.overlay) return { ...p, seenUncoveredAt: window.seenUncoveredAt };
      window.seenUncoveredAt = performance.now();
      return null;
    },
    null,
    { timeout: 10000, polling: 'raf' },
  );
  return handle.jsonValue();
}

// Arms the page for the first tap on the interstitial: window.tapTaken
// resolves to the game's state once it has run an iteration since that tap's
// touchend (it takes a touch at its next iteration), with the page's clock
// then, the latest the tap can have been taken at.
function armFirstTapOnTheInterstitial(page) {
  return page.evaluate(() => {
    window.tapTaken = new Promise((ok) => {
      const taken = () => {
        const from = kenoPage.probe();
        if (!from.overlay) return;
        window.removeEventListener('touchend', taken, { capture: true });
        const check = () => {
          const p = kenoPage.probe();
          if (p.iterations > from.iterations) ok({ ...p, now: performance.now() });
          else requestAnimationFrame(check);
        };
        requestAnimationFrame(check);
      };
      window.addEventListener('touchend', taken, { capture: true });
    });
  });
}

test('five plain losses by taps bring the summary and the interstitial; closed, the game goes on', async () => {
  const { context, page } = await newDevice(env.browser);
  assert.equal(await openGame(page, env.server.url, `?seed=${SEED}`), 'running');
  // The interstitial is read on the main loop, between frames: the longest
  // iteration of the session includes that read.
  await page.evaluate(() => kenoPage.resetTimes());

  // The fastest draw: the five games are the test's longest wait.
  await readyToDraw(page, MARKS, { fastest: true });

  // The interstitial is not in the page's download: it is fetched once,
  // when the second plain loss asks the service to load it.
  let gamesStarted = 0;
  const adFetches = [];
  page.on('request', (r) => {
    if (r.url().endsWith('/house_ad.png')) adFetches.push(gamesStarted);
  });

  let reference;
  for (let game = 1; game <= 5; game++) {
    gamesStarted = game;
    await tap(page, 'StartRoll');
    await waitFor(page, (p) => p.ispicking === 1);
    if (game === 2) {
      // No prompt during a draw: the strip tells a prompt from none.
      const shot = await promptShot(page);
      const drawing = await comparePrompt('adbreak_prompt_drawing', shot, reference);
      assert.throws(() => assertSameFrame('adbreak_prompt_drawing', drawing));
    }
    // The end of the game, or of its draw when the break opens instead.
    await page.waitForFunction(
      () => {
        const p = kenoPage.probe();
        return (p.ispicking === 0 && p.gameover === 1) || kenoPage.area('AdTransparent') !== null;
      },
      null,
      { timeout: 60000, polling: 50 },
    );
    const done = await probe(page);
    assert.equal(done.hit, 0, `game ${game} hit`);
    assert.equal(done.paid, 0, `game ${game} paid`);
    assert.equal(done.losses, game);
    assert.equal(done.overlay, false);
    if (game < 5) {
      assert.equal(await area(page, 'AdTransparent'), null, `a break after game ${game}`);
      await frames(page, 5);
      if (game === 1) reference = await promptShot(page);
    }
  }

  // The fifth plain loss opens the break: the summary and CONTINUE.
  await page.waitForFunction(() => kenoPage.area('AdContinue') !== null, null, { timeout: 30000 });
  assert.notEqual(await area(page, 'AdTransparent'), null);
  assert.equal(adFetches.length, 1, `interstitial fetched ${adFetches.length} times`);
  assert.ok(adFetches[0] >= 2, `interstitial fetched in game ${adFetches[0]}, before the second loss`);
  const closeAt = await logicalToCss(page, CLOSE_CENTRE.x, CLOSE_CENTRE.y);
  await armFirstTapOnTheInterstitial(page);
  await page.evaluate(() => (window.seenUncoveredAt = performance.now()));
  await tap(page, 'AdContinue');
  const covered = await coveredSince(page);

  // The close button does nothing before the countdown is over. The tap comes
  // first, before the slow device-scale screenshot. Whether it came before the
  // end is the page's clock's to say, never this process's speed: the
  // countdown starts after the game was last seen uncovered, and the tap is
  // taken by the time an iteration has run since its touchend. On a machine
  // so busy that this is 3 s, closing was the tap's right and the check cannot
  // be made this time (the native overlay tests make it with a clock of their
  // own).
  await tapCss(page, closeAt.x, closeAt.y);
  const held = await page.evaluate(() => window.tapTaken);
  const tapTakenBy = held.now - covered.seenUncoveredAt;
  const early = tapTakenBy < COUNTDOWN_MS;
  if (early) assert.equal(held.overlay, true, 'closed before its countdown');
  recordFigure('adbreak', {
    iterations: covered.iterations,
    iteration_ms_mean: covered.iteration_ms,
    iteration_ms_max: covered.longest_iteration_ms,
    early_close_tap_taken_by_ms: Math.round(tapTakenBy),
    early_close_tap_checked: early,
  });
  if (held.overlay) {
    // The game's frames stand still under the interstitial.
    await pictureShown(page);
    await page.screenshot({ path: join(outDir, 'adbreak_interstitial.web.png'), scale: 'device' });
    assert.equal((await probe(page)).frame, covered.frame, 'game frames ran under the interstitial');
    const under = await comparePrompt('adbreak_prompt_covered', await promptShot(page), reference);
    assert.throws(() => assertSameFrame('adbreak_prompt_covered', under));

    await page.waitForTimeout(COUNTDOWN_MS);
    assert.equal((await probe(page)).overlay, true);
    await tapClose(page);
  }
  await waitFor(page, (p) => p.overlay === false, 5000);

  // Closed: the break ends the game and the room takes touches again.
  const after5 = await waitFor(page, (p) => p.ispicking === 0, 10000);
  assert.equal(after5.screen, 'ClassicRoom');
  await page.waitForFunction(() => kenoPage.area('AdTransparent') === null, null, {
    timeout: 10000,
  });
  await frames(page, 5);
  const back = await comparePrompt('adbreak_prompt_after', await promptShot(page), reference);
  assertSameFrame('adbreak_prompt_after', back);

  // And the next game starts from a touch on START.
  await tap(page, 'StartRoll');
  await waitFor(page, (p) => p.ispicking === 1);
  assert.deepEqual(page.errors, []);
  await context.close();
});
