// The main thread between frames: a screen that stands still hands the
// browser no picture at all (the game's frames still run, 60 a second), one
// that changes only in part is painted only there, a hidden tab pauses the
// game and its sound, and during a draw the frames' pace and the service
// worker's answers are measured at pixel ratios 1 and 3, with and without a
// 4x slower CPU. What depends on this machine's speed is recorded in
// figures.json, not asserted.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { frames, newDevice, openGame, pictureShown, probe, readyToDraw, recordFigure, serverAndBrowser, tap, waitFor } from './support.mjs';

const env = serverAndBrowser();

// The share of the main thread's time spent in tasks over `ms` (Chromium's
// own account, as its performance panel gives it), in %.
async function busyShare(cdp, ms) {
  const metrics = async () =>
    Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const a = await metrics();
  await new Promise((ok) => setTimeout(ok, ms));
  const b = await metrics();
  return +((100 * (b.TaskDuration - a.TaskDuration)) / (b.Timestamp - a.Timestamp)).toFixed(1);
}

// How a screen draws over `count` game frames: the pictures handed to the
// browser and how they were painted.
async function paintsOver(page, count) {
  const a = await probe(page);
  const b = await frames(page, count);
  return {
    frames: b.frame - a.frame,
    presents: b.presents - a.presents,
    partial: b.partial_paints - a.partial_paints,
    whole: b.whole_paints - a.whole_paints,
  };
}

test('a still screen is not painted again, a changing one only where it changes', async () => {
  const { context, page } = await newDevice(env.browser);
  assert.equal(await openGame(page, env.server.url, '?seed=5'), 'running');
  // The WebGL canvas keeps its picture from frame to frame, as page.js asks.
  assert.equal(await page.evaluate(() => kenoPage.canvasKeepsPicture()), 1);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const figures = {};

  // The title screen's bonus text turns through its frames (0.6 a game
  // frame): the rest of the screen is never painted again.
  await frames(page, 30);
  const title = await paintsOver(page, 120);
  assert.ok(title.presents > 0, JSON.stringify(title));
  assert.equal(title.whole, 0, `the title screen painted whole: ${JSON.stringify(title)}`);
  figures.GameStart = { ...title, busy_percent: await busyShare(cdp, 5000) };

  // Still by the rules: the help screen, the play screen before a game and
  // the stats screen draw the same picture frame after frame.
  const still = async (name) => {
    await frames(page, 30);
    const p = await paintsOver(page, 120);
    assert.equal(p.presents, 0, `${name} painted again: ${JSON.stringify(p)}`);
    assert.ok(p.frames >= 120);
    figures[name] = { ...p, busy_percent: await busyShare(cdp, 5000) };
  };
  await tap(page, 'Info');
  await waitFor(page, (p) => p.screen === 'HelpRoom');
  await still('HelpRoom');
  await tap(page, 'Stats');
  await waitFor(page, (p) => p.screen === 'StatsRoom');
  await still('StatsRoom');
  await tap(page, 'StatsReturn');
  await waitFor(page, (p) => p.screen === 'HelpRoom');
  await tap(page, 'Return');
  await waitFor(page, (p) => p.screen === 'GameStart');
  await tap(page, 'Play');
  await waitFor(page, (p) => p.screen === 'ClassicRoom');
  await still('ClassicRoom');
  recordFigure('still_screens', figures);
  assert.deepEqual(page.errors, []);
  await context.close();
});

// A picture painted in part, frame after frame, is the picture painted
// whole: a few touches on the play screen (each repaints a cell and the
// figures), then the whole canvas painted again.
test('the WebGL canvas painted in part is the one painted whole', async () => {
  const { context, page } = await newDevice(env.browser);
  assert.equal(await openGame(page, env.server.url, '?seed=5'), 'running');
  await tap(page, 'Play');
  await waitFor(page, (p) => p.screen === 'ClassicRoom');
  await frames(page, 30);
  const before = await probe(page);
  await tap(page, 'BetOne');
  await waitFor(page, (p) => p.bet === 1);
  for (const k of [5, 38, 80]) await tap(page, `Normal${k}`);
  await waitFor(page, (p) => p.numberspicked === 3);
  await frames(page, 30);
  const after = await probe(page);
  assert.ok(after.partial_paints > before.partial_paints, JSON.stringify([before, after]));
  await pictureShown(page);
  const inPart = await page.screenshot({ scale: 'device' });
  // Hidden and shown again: the whole canvas is painted afresh.
  await page.evaluate(() => {
    Module._keno_web_set_hidden(1);
    Module._keno_web_set_hidden(0);
  });
  await waitFor(page, new Function('p', `return p.whole_paints > ${after.whole_paints}`));
  await pictureShown(page);
  const whole = await page.screenshot({ scale: 'device' });
  assert.ok(inPart.equals(whole), 'the picture painted in part differs from the one painted whole');
  assert.deepEqual(page.errors, []);
  await context.close();
});

// Where WebGL is drawn in software (here, headless), the picture is shown
// from 2D canvases, its tiles, that are handed only what changed: after
// screens, touches and a resize they hold the WebGL canvas's pixels
// exactly, row for row.
test('the 2D canvases that show a software WebGL picture hold its pixels', async () => {
  const { context, page } = await newDevice(env.browser);
  assert.equal(await openGame(page, env.server.url, '?seed=5'), 'running');
  assert.equal(await page.evaluate(() => kenoPicture.mode()), 'copy');
  // Read with the fences of WebGL 2, which the game's context then is.
  assert.equal(await page.evaluate(() => GLctx instanceof WebGL2RenderingContext), true);
  // Both canvases, read whole: the share of pixels that differ (RGB).
  const differing = () =>
    page.evaluate(() => {
      const gl = GLctx;
      const w = gl.drawingBufferWidth;
      const h = gl.drawingBufferHeight;
      const webgl = new Uint8Array(w * h * 4);
      gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, webgl);
      // The picture's tiles put together.
      const shown = new Uint8ClampedArray(w * h * 4);
      let covered = 0;
      for (const tile of document.getElementById('picture').querySelectorAll('canvas')) {
        const x = +tile.dataset.x;
        const y = +tile.dataset.y;
        if (x + tile.width > w || y + tile.height > h) return `a tile out of the picture: ${x},${y} ${tile.width}x${tile.height}`;
        const data = tile.getContext('2d').getImageData(0, 0, tile.width, tile.height).data;
        for (let r = 0; r < tile.height; r++)
          shown.set(data.subarray(r * tile.width * 4, (r + 1) * tile.width * 4), ((y + r) * w + x) * 4);
        covered += tile.width * tile.height;
      }
      if (covered !== w * h) return `the tiles hold ${covered} pixels of ${w * h}`;
      let off = 0;
      for (let y = 0; y < h; y++) {
        const a = (h - 1 - y) * w * 4;
        const b = y * w * 4;
        for (let i = 0; i < w * 4; i += 4)
          if (webgl[a + i] !== shown[b + i] || webgl[a + i + 1] !== shown[b + i + 1] || webgl[a + i + 2] !== shown[b + i + 2]) off++;
      }
      return off / (w * h);
    });
  const steps = [
    ['title screen', async () => frames(page, 30)],
    ['play screen', async () => {
      await tap(page, 'Play');
      await waitFor(page, (p) => p.screen === 'ClassicRoom');
    }],
    ['touched cells', async () => {
      await tap(page, 'BetOne');
      await waitFor(page, (p) => p.bet === 1);
      for (const k of [1, 40, 80]) await tap(page, `Normal${k}`);
      await waitFor(page, (p) => p.numberspicked === 3);
    }],
    ['a smaller window', async () => page.setViewportSize({ width: 667, height: 375 })],
  ];
  for (const [name, step] of steps) {
    const before = await page.evaluate(() => kenoPicture.copies());
    await step();
    await frames(page, 10);
    await pictureShown(page);
    assert.ok((await page.evaluate(() => kenoPicture.copies())) > before, `${name}: nothing copied`);
    assert.equal(await differing(), 0, name);
  }
  assert.deepEqual(page.errors, []);
  await context.close();
});

// The loader makes the game's WebGL context ahead, while the files come:
// the game must find that one, made as it asks for its own (a context once
// made keeps its settings, whatever is asked later).
test('the game draws with the context made ahead, with the settings it asks for', async () => {
  const { context, page } = await newDevice(env.browser);
  await context.addInitScript(() => {
    window.askedContexts = [];
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (type, attributes) {
      const made = getContext.call(this, type, attributes);
      if (this.id === 'canvas') window.askedContexts.push({ type, attributes: { ...attributes }, made });
      return made;
    };
  });
  assert.equal(await openGame(page, env.server.url, '?seed=5'), 'running');
  const asked = await page.evaluate(() =>
    window.askedContexts.map((c) => ({ type: c.type, attributes: c.attributes, same: c.made === GLctx })),
  );
  assert.ok(asked.length >= 2, JSON.stringify(asked));
  assert.ok(asked.every((c) => c.same), JSON.stringify(asked));
  const made = await page.evaluate(() => GLctx.getContextAttributes());
  const game = asked[asked.length - 1].attributes;
  for (const key of ['alpha', 'depth', 'stencil', 'antialias', 'premultipliedAlpha', 'preserveDrawingBuffer'])
    if (key in game) assert.equal(made[key], game[key], key);
  assert.deepEqual(page.errors, []);
  await context.close();
});

// The page's visibility as the browser would change it for another tab.
function setHidden(page, hidden) {
  return page.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

test('a hidden tab pauses the game and suspends its sound; both come back on return', async () => {
  const { context, page } = await newDevice(env.browser);
  assert.equal(await openGame(page, env.server.url, '?seed=5'), 'running');
  await tap(page, 'Info'); // a touch lets the sound start
  await waitFor(page, (p) => p.screen === 'HelpRoom');
  await page.waitForFunction(() => kenoPage.soundState() === 'running', null, { timeout: 5000 });

  await setHidden(page, true);
  const hidden = await probe(page);
  assert.equal(hidden.paused, true);
  assert.equal(await page.evaluate(() => kenoPage.soundState()), 'suspended');
  // Animation frames keep coming here (the tab is not really hidden): the
  // game's frames do not.
  await page.evaluate(() => new Promise((ok) => setTimeout(ok, 500)));
  assert.equal((await probe(page)).frame, hidden.frame);

  await setHidden(page, false);
  assert.equal((await probe(page)).paused, false);
  await page.waitForFunction(() => kenoPage.soundState() === 'running', null, { timeout: 5000 });
  await frames(page, 30);
  assert.equal((await probe(page)).screen, 'HelpRoom');
  assert.deepEqual(page.errors, []);
  await context.close();
});

// Counts the audio contexts the page makes, and the loudest sample any
// script processor's handler has written (set as SDL sets it, after the
// node is made).
function watchSound() {
  window.soundSeen = { contexts: 0, peak: 0 };
  const Real = window.AudioContext;
  window.AudioContext = class extends Real {
    constructor(...args) {
      super(...args);
      window.soundSeen.contexts++;
    }
  };
  const make = Real.prototype.createScriptProcessor;
  const handler = Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, 'onaudioprocess');
  Real.prototype.createScriptProcessor = function (...args) {
    const node = make.apply(this, args);
    Object.defineProperty(node, 'onaudioprocess', {
      get: () => handler.get.call(node),
      set: (fn) =>
        handler.set.call(node, function (e) {
          fn.call(this, e);
          for (let c = 0; c < e.outputBuffer.numberOfChannels; c++)
            for (const v of e.outputBuffer.getChannelData(c)) window.soundSeen.peak = Math.max(window.soundSeen.peak, Math.abs(v));
        }),
    });
    return node;
  };
}

test('the audio context is made at the first touch, at the game\'s rate, and plays that touch\'s sound', async () => {
  const { context, page } = await newDevice(env.browser);
  await page.addInitScript(watchSound);
  assert.equal(await openGame(page, env.server.url, '?seed=5'), 'running');
  await frames(page, 30);
  assert.equal(await page.evaluate(() => window.soundSeen.contexts), 0);
  assert.equal(await page.evaluate(() => kenoPage.soundState()), 'suspended');

  await tap(page, 'Info'); // MenuSelect
  await page.waitForFunction(() => kenoPage.soundState() === 'running', null, { timeout: 5000 });
  const made = await page.evaluate(() => ({
    contexts: window.soundSeen.contexts,
    rate: Module.SDL2.audioContext.sampleRate,
    real: Module.SDL2.audioContext instanceof AudioContext,
    node: Module.SDL2.audio.scriptProcessorNode instanceof ScriptProcessorNode,
  }));
  assert.deepEqual(made, { contexts: 1, rate: 44100, real: true, node: true });
  // The touch's sound reaches the browser through SDL's node.
  await page.waitForFunction(() => window.soundSeen.peak > 0.01, null, { timeout: 10000 });
  await waitFor(page, (p) => p.screen === 'HelpRoom');
  assert.deepEqual(page.errors, []);
  await context.close();
});

// Frame intervals in the page (requestAnimationFrame) over `ms`: median,
// 99th percentile and the share of 60 Hz frames that never came.
function frameIntervals(page, ms) {
  return page.evaluate(
    (ms) =>
      new Promise((ok) => {
        const times = [];
        const end = performance.now() + ms;
        const step = (now) => {
          times.push(now);
          if (now < end) {
            requestAnimationFrame(step);
            return;
          }
          const d = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
          const at = (q) => +d[Math.min(d.length - 1, Math.floor(q * d.length))].toFixed(1);
          const missed = d.reduce((sum, x) => sum + Math.max(0, Math.round(x / (1000 / 60)) - 1), 0);
          ok({ p50_ms: at(0.5), p99_ms: at(0.99), dropped_percent: +((100 * missed) / (missed + d.length)).toFixed(1) });
        };
        requestAnimationFrame(step);
      }),
    ms,
  );
}

test('during a draw: frame intervals at pixel ratios 1 and 3, and the service worker answers', async () => {
  const figures = {};
  for (const cpu of [1, 4]) {
    for (const ratio of [1, 3]) {
      const { context, page } = await newDevice(env.browser);
      assert.equal(await openGame(page, env.server.url, `?seed=5&pixelratio=${ratio}`), 'running');
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
      const cdp = await context.newCDPSession(page);
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
      await readyToDraw(page, [5, 10, 14]);
      await tap(page, 'StartRoll');
      await waitFor(page, (p) => p.ispicking === 1);
      await page.evaluate(() => kenoPage.resetTimes());
      const before = await probe(page);
      const update = page.evaluate(async () => {
        const start = performance.now();
        const reg = await navigator.serviceWorker.getRegistration();
        await reg.update().catch(() => {});
        return Math.round(performance.now() - start);
      });
      const intervals = await frameIntervals(page, 4000);
      const after = await probe(page);
      // The game's own frames kept their fixed step whatever the pace of painting.
      assert.ok(after.frame > before.frame);
      figures[`cpu_x${cpu}_ratio_${ratio}`] = {
        ...intervals,
        game_iteration_ms: +after.iteration_ms.toFixed(2),
        partial_paints: after.partial_paints - before.partial_paints,
        whole_paints: after.whole_paints - before.whole_paints,
        update_check_ms: await update,
        picture: await page.evaluate(() => kenoPicture.mode()),
      };
      await context.close();
    }
  }
  recordFigure('draw_frames', figures);
});
