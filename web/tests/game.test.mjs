// A whole game played by taps on a phone: bet, marks, START, the draw and its
// result; the frames match the native build's at the same moments; sound
// starts with the first touch; a reload keeps the balance.
//
// The seed fixes the draw: with seed 5 the first balls are 23 49 41 19 5 18
// 52 10 45 27 64 30 74 22 70 14 ..., so 5, 10 and 14 are three hits of three.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  assertSameFrame,
  compareFrames,
  frames,
  gameShot,
  nativeShots,
  newDevice,
  openGame,
  probe,
  recordFigure,
  serverAndBrowser,
  storedFiles,
  tap,
  waitFor,
} from './support.mjs';

const SEED = 5;
const MARKS = [5, 10, 14];
// Frames from the touch on START to the moment the result is compared: the
// draw (20 balls at 0.5 s) and the payout are over by then.
const RESULT_FRAMES = 900;

const env = serverAndBrowser();


// The page's picture now against the native frames after these actions;
// resolves to the comparison (see compareFrames).
async function compareWithNative(page, name, actions, seen) {
  const shot = await gameShot(page, name);
  const natives = nativeShots(name, {
    seed: SEED,
    scale: shot.scale,
    actions,
    from: shot.frames[0] - seen - 1,
    to: shot.frames[1] - seen + 6,
  });
  const cmp = await compareFrames(env.browser, name, shot, natives);
  recordFigure(`${name}_vs_native`, cmp);
  return cmp;
}

// The page's picture now against the native frames after the same actions.
// `seen` is the page's frame that took the last touch (the probe's
// `touched`; a polled probe sees what it did frames later, as many as a
// busy page runs in one batch to catch up): the native frames compared are
// those around the same distance from the last action.
async function expectNativeFrame(page, name, actions, seen) {
  assertSameFrame(name, await compareWithNative(page, name, actions, seen));
}

test('a whole game by taps, the same frames as native, and a reload keeps the balance', async () => {
  const { context, page } = await newDevice(env.browser);
  assert.equal(await openGame(page, env.server.url, `?seed=${SEED}`), 'running');
  // Phones hold sound back until the player touches the page. Headless
  // Chromium does not, so the test holds it back itself: the first tap must
  // start it.
  await page.evaluate(() => Module.SDL2.audioContext.suspend());
  assert.equal(await page.evaluate(() => kenoPage.soundState()), 'suspended');

  await tap(page, 'Play');
  await waitFor(page, (p) => p.screen === 'ClassicRoom');
  await page.waitForFunction(() => kenoPage.soundState() === 'running', null, { timeout: 5000 });

  // One tap is one touch: a second touch would bet 2, or unmark the number.
  await tap(page, 'BetOne');
  await waitFor(page, (p) => p.bet === 1);
  let lastMark;
  for (const [i, k] of MARKS.entries()) {
    await tap(page, `Normal${k}`);
    lastMark = await waitFor(page, new Function('p', `return p.numberspicked === ${i + 1}`));
  }
  await frames(page, 30);
  const marked = await probe(page);
  assert.equal(marked.bet, 1);
  assert.equal(marked.numberspicked, MARKS.length);

  const toMarks = ['touch:Play', 'touch:BetOne', ...MARKS.map((k) => `touch:Normal${k}`)];
  await expectNativeFrame(page, 'marked', toMarks, lastMark.touched);
  // The comparison tells the smallest change apart: the same screen with a
  // bet of 2 (one digit) is not this frame.
  const bet2 = ['touch:Play', 'touch:BetOne', 'touch:BetOne', ...MARKS.map((k) => `touch:Normal${k}`)];
  const other = await compareWithNative(page, 'marked_bet2', bet2, lastMark.touched);
  assert.throws(() => assertSameFrame('marked_bet2', other));

  // START: the stake is taken at once, then twenty balls drop.
  await tap(page, 'StartRoll');
  const drawing = await waitFor(page, (p) => p.ispicking === 1);
  assert.ok(Math.abs(drawing.credit - 499.99) < 1e-9, `stake not taken: ${drawing.credit}`);
  const startFrame = drawing.touched;
  // The frame times of the draw: the browser's (between animation frames) and
  // the game's own share of each (one iteration: events, game frames, paint).
  await page.evaluate(() => {
    kenoPage.resetTimes();
    window.frameTimes = [];
    let last = performance.now();
    const tick = (now) => {
      window.frameTimes.push(now - last);
      last = now;
      if (!window.stopFrameTimes) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  const done = await waitFor(page, (p) => p.ispicking === 0 && p.gameover === 1, 60000);
  const draw = await page.evaluate(() => {
    window.stopFrameTimes = true;
    const t = window.frameTimes.slice(1).sort((a, b) => a - b);
    const at = (q) => t[Math.min(t.length - 1, Math.floor(q * t.length))];
    const p = kenoPage.probe();
    return {
      browser_frames: t.length,
      frame_ms_mean: t.reduce((a, b) => a + b, 0) / t.length,
      frame_ms_p50: at(0.5),
      frame_ms_p95: at(0.95),
      frame_ms_max: t[t.length - 1],
      iterations: p.iterations,
      iteration_ms_mean: p.iteration_ms,
      iteration_ms_max: p.longest_iteration_ms,
    };
  });
  draw.game_frames = done.frame - startFrame;
  recordFigure('draw', draw);

  // Three hits of three: won and paid.
  assert.equal(done.hit, 3);
  assert.ok(done.paid > 0, 'nothing paid');
  assert.equal(done.wins, 1);
  assert.equal(done.losses, 0);
  const balance = done.credit;
  assert.ok(Math.abs(balance - (499.99 + done.paid * 0.01)) < 1e-9, `balance ${balance}`);

  await waitFor(page, new Function('p', `return p.frame >= ${startFrame + RESULT_FRAMES}`), 30000);
  await expectNativeFrame(page, 'result', [...toMarks, 'touch:StartRoll'], startFrame);

  // What is kept in the browser is the save file with the new balance and the
  // player's record beside it, with this game (both written atomically: no
  // temporary file is ever stored).
  await page.evaluate(() => kenoPage.whenStored());
  const files = await storedFiles(page);
  assert.deepEqual(Object.keys(files).sort(), ['/save/history.ini', '/save/savedata.ini']);
  assert.match(files['/save/history.ini'], /^\[game1\]$/m);
  assert.match(files['/save/history.ini'], /^hits=3$/m);
  assert.match(files['/save/savedata.ini'], /^\[fakemoney\]$/m);
  const storedCredit = /^credit=(.*)$/m.exec(files['/save/savedata.ini']);
  assert.ok(storedCredit, files['/save/savedata.ini']);
  assert.equal(Number(storedCredit[1]), balance);

  // A reload is a new launch that reads the same file.
  await page.reload();
  await page.waitForFunction(() => document.body.dataset.state === 'running', null, {
    timeout: 30000,
  });
  const relaunched = await probe(page);
  assert.equal(relaunched.screen, 'GameStart');
  assert.equal(relaunched.credit, balance);
  assert.equal(relaunched.wins, 1);
  assert.deepEqual(page.errors, []);
  await context.close();
});
