// The ad breaks through a publisher's ad network (the H5 Ad Placement API's
// adConfig/adBreak pair), with a stand-in network that the test puts on the
// page before it loads: it records every call and answers as the test says.
// The rules' breaks keep their timing: the fifth plain loss opens the break,
// CONTINUE brings the spinner and 1.5 s later adBreak; the game is held
// (no frame, no sound) from beforeAd to afterAd and the break closes 30
// frames after it is let go; a break that shows nothing closes 30 frames
// after adBreak, never held. A network that is never ready leaves the game
// without breaks, one that falls silent or throws cannot stall it, and one
// whose script is blocked leaves the house interstitial to serve.
//
// The seed fixes the draws: with seed 5 none of the first five games draws
// 2, 7 or 9, so three spots on them lose five times without a hit.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { area, newDevice, openGame, probe, readyToDraw, serverAndBrowser, tap, waitFor } from './support.mjs';

const SEED = 5;
const MARKS = [2, 7, 9];
// Timer 5 of the rules: 0.5 s of game frames.
const CLOSE_FRAMES = 30;

const env = serverAndBrowser();

// --- the stand-in network -------------------------------------------------

// Runs in the page before any of its scripts. `plan.ready`: 'now' (onReady
// soon after adConfig) or 'never'; `plan.adBreak`: 'show' (beforeAd at once,
// afterAd when the test calls standIn.finish()), 'silent' (beforeAd soon,
// then nothing), 'throw' (beforeAd at once, then an exception),
// 'throw-at-once', or 'done:<breakStatus>' (adBreakDone soon, nothing
// shown). Each call is recorded with the game's frame and state as the
// page's probe reads them at that moment.
function installStandIn(plan) {
  const standIn = { plan, calls: [], pending: null };
  window.standIn = standIn;
  const record = (fn, details = {}) => {
    const entry = { fn, t: performance.now(), ...details };
    try {
      const p = window.kenoPage ? kenoPage.probe() : {};
      Object.assign(entry, { frame: p.frame, paused: p.paused, muted: p.muted });
      entry.spinner = !!(window.kenoPage && kenoPage.area('AdSpinner'));
      entry.continueButton = !!(window.kenoPage && kenoPage.area('AdContinue'));
    } catch (e) {
      entry.probeError = String(e);
    }
    standIn.calls.push(entry);
  };
  const kinds = (o) => Object.fromEntries(Object.entries(o).map(([k, v]) => [k, typeof v === 'function' ? 'function' : v]));
  window.adConfig = (o) => {
    record('adConfig', { options: kinds(o) });
    if (plan.ready === 'now' && typeof o.onReady === 'function') setTimeout(() => o.onReady(), 0);
  };
  window.adBreak = (o) => {
    record('adBreak', { options: kinds(o) });
    standIn.pending = o;
    const answer = plan.adBreak;
    const before = () => {
      o.beforeAd();
      record('beforeAd');
    };
    if (answer === 'show' || answer === 'throw') before();
    if (answer === 'silent') setTimeout(before, 0);
    if (answer === 'throw') throw new Error('stand-in network: broken');
    if (answer === 'throw-at-once') throw new Error('stand-in network: broken at once');
    if (answer.startsWith('done:')) {
      setTimeout(() => {
        o.adBreakDone({ breakType: o.type, breakName: o.name, breakFormat: 'interstitial', breakStatus: answer.slice(5) });
        record('adBreakDone', { breakStatus: answer.slice(5) });
      }, 0);
    }
  };
  standIn.finish = () => {
    const o = standIn.pending;
    o.afterAd();
    record('afterAd');
    o.adBreakDone({ breakType: o.type, breakName: o.name, breakFormat: 'interstitial', breakStatus: 'viewed' });
    record('adBreakDone', { breakStatus: 'viewed' });
  };
}

// The page as served, with `edit` applied to its HTML (what a publisher
// changes in index.html).
async function editPage(page, edit) {
  await page.route(
    (url) => url.pathname.endsWith('/games/keno/') || url.pathname.endsWith('/index.html'),
    async (route) => {
      const response = await route.fetch();
      const html = edit(await response.text());
      await route.fulfill({ status: 200, contentType: 'text/html; charset=utf-8', body: html });
    },
  );
}

function setAds(value) {
  return (html) => html.replace('data-ads="network"', `data-ads="${value}"`);
}

async function device({ plan, html } = {}) {
  const { context, page } = await newDevice(env.browser);
  if (plan) await page.addInitScript(installStandIn, plan);
  if (html) await editPage(page, html);
  page.houseAdFetches = 0;
  page.on('request', (r) => {
    if (r.url().endsWith('/house_ad.png')) page.houseAdFetches++;
  });
  assert.equal(await openGame(page, env.server.url, `?seed=${SEED}`), 'running');
  return { context, page };
}

function calls(page, fn) {
  return page.evaluate((name) => (window.standIn ? standIn.calls.filter((c) => !name || c.fn === name) : []), fn);
}

// Waits until the stand-in has had `count` calls of `fn`; resolves to them.
async function waitForCalls(page, fn, count, timeout = 30000) {
  await page.waitForFunction(
    ([name, n]) => window.standIn && standIn.calls.filter((c) => c.fn === name).length >= n,
    [fn, count],
    { timeout, polling: 20 },
  );
  return calls(page, fn);
}

// --- the game -------------------------------------------------------------

function toThePlayScreen(page) {
  return readyToDraw(page, MARKS, { fastest: true });
}

// Five plain losses by taps. Resolves once the fifth game has ended or its
// break has opened (the summary and CONTINUE), to whether it opened.
async function fivePlainLosses(page) {
  await toThePlayScreen(page);
  for (let game = 1; game <= 5; game++) {
    await tap(page, 'StartRoll');
    await waitFor(page, (p) => p.ispicking === 1);
    await page.waitForFunction(
      () => {
        const p = kenoPage.probe();
        return (p.ispicking === 0 && p.gameover === 1) || kenoPage.area('AdContinue') !== null;
      },
      null,
      { timeout: 120000, polling: 50 },
    );
    const done = await probe(page);
    assert.equal(done.hit, 0, `game ${game} hit`);
    assert.equal(done.losses, game, `game ${game} not a loss`);
    if (game < 5) assert.equal(await area(page, 'AdTransparent'), null, `a break after game ${game}`);
  }
  return (await area(page, 'AdContinue')) !== null;
}

// Samples the game once an animation frame, from this very moment, until
// `until` (a function of the sample, source text) holds; `samples` resolves
// to them. Each: the game's frame, whether it is held (paused) and muted, and
// whether the break's overlay is up. `first`, when given, runs in the page
// right before the first sample, in the same task, so that nothing the game
// does after it goes unsampled however slow this process is; what it returns
// is kept as window.sampledFirst.
function startSampling(page, until, { timeout = 90000, first = null } = {}) {
  return page.evaluate(
    ([src, limit, firstSrc]) => {
      window.sampledFirst = firstSrc ? new Function(`return (${firstSrc})()`)() : undefined;
      const done = new Function('s', `return (${src})(s)`);
      window.sampling = new Promise((resolve, reject) => {
        const samples = [];
        const started = performance.now();
        const step = () => {
          const p = kenoPage.probe();
          const s = {
            t: performance.now(),
            frame: p.frame,
            paused: p.paused,
            muted: p.muted,
            ispicking: p.ispicking,
            open: kenoPage.area('AdTransparent') !== null,
          };
          samples.push(s);
          if (done(s)) return resolve(samples);
          if (performance.now() - started > limit) return reject(new Error('never: ' + src));
          requestAnimationFrame(step);
        };
        step();
      });
      window.sampling.catch(() => {}); // reported when awaited
    },
    [until.toString(), timeout, first && first.toString()],
  );
}

function samples(page) {
  return page.evaluate(() => window.sampling);
}

async function sampleUntil(page, until, timeout = 90000) {
  await startSampling(page, until, { timeout });
  return samples(page);
}

// The break closed in the frame `due`: the last sample with the overlay up
// came before it, the first without at or after it, and the two are close
// enough to tell.
function assertClosedAt(samples, due, what) {
  const lastOpen = samples.filter((s) => s.open).at(-1);
  const firstClosed = samples.find((s) => !s.open);
  assert.ok(lastOpen && firstClosed, `${what}: the break was not seen open and closed`);
  assert.ok(
    lastOpen.frame < due && firstClosed.frame >= due && firstClosed.frame - lastOpen.frame <= 4,
    `${what}: closed between frames ${lastOpen.frame} and ${firstClosed.frame}, not at ${due}`,
  );
  assert.equal(firstClosed.ispicking, 0, `${what}: the game did not end with the break`);
}

async function touchContinue(page) {
  const before = await calls(page, 'adBreak');
  assert.equal(before.length, 0, 'adBreak before CONTINUE');
  await tap(page, 'AdContinue');
  await page.waitForFunction(() => kenoPage.area('AdSpinner') !== null, null, { timeout: 10000 });
}

// The next game starts from a touch on START: the room takes touches again.
async function playsOn(page) {
  await tap(page, 'StartRoll');
  await waitFor(page, (p) => p.ispicking === 1);
}

// Runs `run` on each item, two sessions at a time: each plays whole games
// in Chromium, and a machine shared with other work must not starve them.
async function inTurns(items, run, width = 2) {
  const queue = [...items];
  await Promise.all(
    Array.from({ length: width }, async () => {
      while (queue.length) await run(queue.shift());
    }),
  );
}

// --- the tests ------------------------------------------------------------

describe('ad breaks through an ad network', { concurrency: 3 }, () => {
  test('a network ready: adBreak after CONTINUE and the spinner; the game held and muted until afterAd, the break closed 30 frames after', async () => {
    const { context, page } = await device({ plan: { ready: 'now', adBreak: 'show' } });
    const configs = await calls(page, 'adConfig');
    assert.equal(configs.length, 1, 'adConfig once at launch');
    assert.deepEqual(configs[0].options, { preloadAdBreaks: 'on', sound: 'on', onReady: 'function' });

    assert.equal(await fivePlainLosses(page), true, 'no break at the fifth plain loss');
    await touchContinue(page);
    const [request] = await waitForCalls(page, 'adBreak', 1);
    assert.equal(request.options.type, 'next');
    assert.equal(typeof request.options.name, 'string');
    assert.ok(request.options.name.length > 0);
    for (const f of ['beforeAd', 'afterAd', 'adBreakDone']) assert.equal(request.options[f], 'function', f);
    assert.equal(request.spinner, true, 'adBreak before the spinner');
    assert.equal(request.continueButton, false);

    // Held from beforeAd, in the frame that asked for the break.
    const [before] = await calls(page, 'beforeAd');
    assert.equal(before.paused, true, 'not held at beforeAd');
    assert.equal(before.muted, true, 'not muted at beforeAd');
    assert.equal(before.frame, request.frame, 'a frame ran between adBreak and beforeAd');
    // A second of the page's animation frames: not one game frame.
    const held = await sampleUntil(page, new Function('s', `return s.t > ${before.t + 1000}`));
    for (const s of held) {
      assert.equal(s.frame, before.frame, 'a game frame ran while held');
      assert.equal(s.paused, true);
      assert.equal(s.muted, true);
      assert.equal(s.open, true);
    }

    // Let go: the break closes 30 game frames later, the game ends, and the
    // room takes touches again.
    // Sampled from the release on, in the page's own time: the break may
    // close before this process is heard again.
    await startSampling(page, (s) => !s.open && s.ispicking === 0, {
      first: () => {
        const p = kenoPage.probe();
        standIn.finish();
        const q = kenoPage.probe();
        return { before: p, after: q };
      },
    });
    const released = await page.evaluate(() => window.sampledFirst);
    assert.equal(released.after.frame, before.frame);
    assert.equal(released.after.paused, false, 'still held after afterAd');
    assert.equal(released.after.muted, false, 'still muted after afterAd');
    const closing = await samples(page);
    assertClosedAt(closing, before.frame + CLOSE_FRAMES, 'after afterAd');
    assert.ok(closing.every((s) => !s.paused));
    assert.equal(page.houseAdFetches, 0, 'the house interstitial was fetched');
    assert.equal((await page.evaluate(() => kenoAds.state())).lastStatus, 'viewed');
    await playsOn(page);
    assert.equal((await calls(page, 'adConfig')).length, 1, 'adConfig again');
    assert.deepEqual(page.errors, []);
    await context.close();
  });

  test('a break that shows nothing closes on the game timer, 30 frames after adBreak, never held', async () => {
    // Each in a session of its own; the statuses that mean nothing was shown,
    // and a network that throws at once.
    const answers = ['notReady', 'timeout', 'error', 'noAdPreloaded', 'frequencyCapped', 'other'].map(
      (s) => `done:${s}`,
    );
    answers.push('throw-at-once');
    await inTurns(
      answers,
      async (answer) => {
        const { context, page } = await device({ plan: { ready: 'now', adBreak: answer } });
        assert.equal(await fivePlainLosses(page), true, `${answer}: no break`);
        // Sampled from before CONTINUE: the break closes 30 frames after it,
        // maybe before this process is heard again.
        await startSampling(page, (s) => !s.open && s.ispicking === 0);
        await touchContinue(page);
        const sampled = await samples(page);
        const [request] = await calls(page, 'adBreak');
        assert.ok(request, `${answer}: no adBreak`);
        assert.ok(sampled.every((s) => !s.paused && !s.muted), `${answer}: the game was held`);
        assertClosedAt(sampled, request.frame + CLOSE_FRAMES, answer);
        if (answer.startsWith('done:'))
          assert.equal((await page.evaluate(() => kenoAds.state())).lastStatus, answer.slice(5));
        await playsOn(page);
        // Only the stand-in's throw is on the console.
        assert.deepEqual(page.errors, []);
        await context.close();
      },
    );
  });

  test('a network never ready: no break, the fifth plain loss ends at once', async () => {
    const { context, page } = await device({ plan: { ready: 'never', adBreak: 'show' } });
    assert.equal(await fivePlainLosses(page), false, 'a break without a ready network');
    const p = await probe(page);
    assert.equal(p.ispicking, 0);
    assert.equal(p.gameover, 1);
    assert.equal(await area(page, 'AdTransparent'), null);
    assert.equal((await calls(page, 'adBreak')).length, 0);
    assert.equal((await calls(page, 'adConfig')).length, 1);
    assert.equal(page.houseAdFetches, 0, 'the house interstitial stood in');
    await playsOn(page);
    await context.close();
  });

  for (const answer of ['silent', 'throw']) {
    test(`a network that ${answer === 'silent' ? 'never calls afterAd' : 'throws after beforeAd'}: the game goes on by itself after the limit`, async () => {
      const { context, page } = await device({ plan: { ready: 'now', adBreak: answer } });
      const { silenceLimitMs } = await page.evaluate(() => kenoAds.state());
      assert.equal(silenceLimitMs, 40000);
      assert.equal(await fivePlainLosses(page), true);
      await touchContinue(page);
      const [request] = await waitForCalls(page, 'adBreak', 1);
      const [before] = await waitForCalls(page, 'beforeAd', 1);
      assert.equal(before.paused, true);
      const samples = await sampleUntil(page, (s) => !s.open && s.ispicking === 0, silenceLimitMs + 60000);
      const heldSamples = samples.filter((s) => s.paused);
      const letGo = samples.find((s) => s.t > before.t && !s.paused);
      assert.ok(letGo, 'never let go');
      // Held for the limit, give or take a frame's sampling, and not a frame
      // run meanwhile.
      const heldFor = letGo.t - before.t;
      assert.ok(heldFor >= silenceLimitMs - 50, `let go after ${heldFor} ms`);
      assert.ok(heldSamples.every((s) => s.frame === before.frame && s.muted));
      // The break then closes on the game's own timer, 30 frames from the
      // frame that asked for it, the held time aside.
      assertClosedAt(samples, request.frame + CLOSE_FRAMES, answer);
      await playsOn(page);
      await context.close();
    });
  }

  test('the sound setting reaches adConfig: at launch and at every change, and after a reload', async () => {
    const { context, page } = await device({ plan: { ready: 'never', adBreak: 'show' } });
    await tap(page, 'Play');
    await waitFor(page, (p) => p.screen === 'ClassicRoom');
    for (const [i, sound] of ['off', 'on', 'off'].entries()) {
      await tap(page, 'SoundOnOff');
      const configs = await waitForCalls(page, 'adConfig', i + 2);
      assert.deepEqual(configs.at(-1).options, { sound });
    }
    assert.equal((await calls(page, 'adConfig')).length, 4);
    await page.evaluate(() => kenoPage.whenStored());
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.state === 'running', null, { timeout: 30000 });
    const [first] = await waitForCalls(page, 'adConfig', 1);
    assert.deepEqual(first.options, { preloadAdBreaks: 'on', sound: 'off', onReady: 'function' });
    await context.close();
  });

  test('the network script blocked: the house interstitial serves', async () => {
    // The publisher's page defines the pair as a queue for the network's
    // script, which an ad blocker stops.
    const { context, page } = await newDevice(env.browser);
    await page.route('https://ads.invalid/**', (route) => route.abort('blockedbyclient'));
    await editPage(page, (html) =>
      html.replace(
        '<meta name="viewport"',
        '<script>window.adQueue = []; window.adBreak = window.adConfig = function (o) { adQueue.push(o); };</script>\n' +
          '<script async data-ad-network src="https://ads.invalid/network.js"></script>\n<meta name="viewport"',
      ),
    );
    let houseAdFetches = 0;
    page.on('request', (r) => {
      if (r.url().endsWith('/house_ad.png')) houseAdFetches++;
    });
    assert.equal(await openGame(page, env.server.url, `?seed=${SEED}`), 'running');
    assert.equal((await page.evaluate(() => kenoAds.state())).route, 'house');
    assert.equal(await fivePlainLosses(page), true, 'no house break');
    assert.equal(houseAdFetches, 1);
    await tap(page, 'AdContinue');
    await waitFor(page, (p) => p.overlay === true, 15000);
    assert.equal(await page.evaluate(() => adQueue.length), 0, 'the blocked network was asked');
    await context.close();
  });

  test('data-ads chooses without a rebuild: "house" with a network on the page, "none"', async () => {
    await Promise.all(
      ['house', 'none'].map(async (choice) => {
        const { context, page } = await device({ plan: { ready: 'now', adBreak: 'show' }, html: setAds(choice) });
        assert.equal((await page.evaluate(() => kenoAds.state())).route, choice);
        const opened = await fivePlainLosses(page);
        assert.equal((await calls(page)).length, 0, `${choice}: the network was asked`);
        if (choice === 'none') {
          assert.equal(opened, false);
          assert.equal(page.houseAdFetches, 0);
        } else {
          assert.equal(opened, true);
          await tap(page, 'AdContinue');
          await waitFor(page, (p) => p.overlay === true, 15000);
        }
        await context.close();
      }),
    );
  });
});
