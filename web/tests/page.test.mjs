// The page on phones and tablets: the title screen appears, fills the screen
// letterboxed at the device's pixel ratio, and is the native build's title
// screen.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  PHONE,
  assertSameFrame,
  canvasGeometry,
  compareFrames,
  gameShot,
  nativeShots,
  newDevice,
  openGame,
  pictureRect,
  probe,
  recordFigure,
  serverAndBrowser,
  tap,
  waitFor,
} from './support.mjs';

const env = serverAndBrowser();

test('the title screen appears, sharp at the pixel ratio, and is the native one', async () => {
  const { context, page } = await newDevice(env.browser);
  const navigation = Date.now();
  assert.equal(await openGame(page, env.server.url, '?seed=5'), 'running');
  const firstFrame = await page.evaluate(() => kenoPage.startedAt());
  const start = await probe(page);
  assert.equal(start.screen, 'GameStart');
  assert.equal(start.credit, 500);
  recordFigure('navigation_to_first_frame_ms', Math.round(firstFrame));
  recordFigure('navigation_to_first_frame_wall_ms', Date.now() - navigation);

  // The canvas has a pixel for every device pixel of the screen it covers.
  const g = await canvasGeometry(page);
  assert.deepEqual([g.left, g.top, g.cssW, g.cssH], [0, 0, PHONE.width, PHONE.height]);
  assert.deepEqual([g.w, g.h], [PHONE.width * PHONE.scale, PHONE.height * PHONE.scale]);

  // The same frame as the native build's at the same scale (the title
  // screen's sparkles move, WebGL and the software renderer blend a little
  // differently: a tolerance, not equality).
  // Both count frames from the launch, whose own frame is the first.
  const shot = await gameShot(page, 'title');
  const natives = nativeShots('title', {
    seed: 5,
    scale: shot.scale,
    actions: [],
    from: shot.frames[0] - 2,
    to: shot.frames[1] + 1,
  });
  const cmp = await compareFrames(env.browser, 'title', shot, natives);
  recordFigure('title_vs_native', cmp);
  assertSameFrame('title', cmp);
  assert.deepEqual(page.errors, []);
  await context.close();
});

// Phones and tablets, landscape and a tablet upright: the picture is
// letterboxed into the whole page, the canvas at the device's pixel ratio,
// and a tap lands on what is under the finger. (A phone upright shows the
// turn screen instead: turn.test.mjs.)
const devices = [
  { name: 'iPhone 14 landscape', width: 844, height: 390, scale: 3 },
  { name: 'iPhone SE landscape', width: 667, height: 375, scale: 2 },
  { name: 'Pixel 7 landscape', width: 915, height: 412, scale: 2.625 },
  { name: 'iPad landscape', width: 1024, height: 768, scale: 2 },
  { name: 'iPad Pro landscape', width: 1366, height: 1024, scale: 2 },
  { name: 'iPad portrait', width: 768, height: 1024, scale: 2 },
];

for (const device of devices) {
  test(`${device.name}: fills the page letterboxed, a tap on PLAY plays`, async () => {
    const { context, page } = await newDevice(env.browser, device);
    assert.equal(await openGame(page, env.server.url), 'running');
    const g = await canvasGeometry(page);
    assert.deepEqual([g.cssW, g.cssH], [device.width, device.height]);
    assert.equal(g.w, Math.floor(device.width * device.scale));
    assert.equal(g.h, Math.floor(device.height * device.scale));
    // The picture touches two opposite edges and is centred between the others.
    const pic = pictureRect(g.w, g.h);
    assert.ok(pic.w === g.w || pic.h === g.h);

    await tap(page, 'Play');
    await waitFor(page, (p) => p.screen === 'ClassicRoom', 5000);
    await tap(page, 'HomeButton');
    await waitFor(page, (p) => p.screen === 'GameStart', 5000);
    assert.deepEqual(page.errors, []);
    await context.close();
  });
}

// What went wrong is told apart, and RETRY mends what a second try can.
const failures = [
  {
    name: 'a game file missing on the server',
    file: 'index.data',
    fault: (route) => route.fulfill({ status: 404, body: '' }),
    text: 'could not be downloaded',
    retry: true,
  },
  {
    name: 'the network gone during the download',
    file: 'index.wasm',
    fault: (route) => route.abort('internetdisconnected'),
    text: 'could not be downloaded',
    retry: true,
  },
  {
    name: 'a download cut short',
    file: 'index.data',
    fault: async (route) => {
      const whole = await route.fetch();
      const body = await whole.body();
      await route.fulfill({ response: whole, body: body.subarray(0, body.length >> 1) });
    },
    text: 'arrived damaged',
    retry: true,
  },
  {
    name: 'a download with wrong bytes',
    file: 'index.wasm',
    fault: async (route) => {
      const whole = await route.fetch();
      const body = Buffer.from(await whole.body());
      body.fill(0x5a, 1000, 2000);
      await route.fulfill({ response: whole, body });
    },
    text: 'arrived damaged',
    retry: true,
  },
  {
    name: 'a browser without WebAssembly',
    init: () => {
      delete window.WebAssembly;
    },
    text: 'has no WebAssembly',
    retry: false,
  },
];

for (const f of failures) {
  test(`${f.name}: the page says which, and RETRY ${f.retry ? 'starts the game' : 'is not offered'}`, async () => {
    const { context, page } = await newDevice(env.browser);
    if (f.init) await context.addInitScript(f.init);
    const pattern = f.file ? `**/${f.file}` : null;
    if (pattern) await page.route(pattern, f.fault);
    assert.equal(await openGame(page, env.server.url), 'failed');
    assert.ok(await page.getByText(f.text).isVisible(), `no "${f.text}"`);
    const retry = page.getByRole('button', { name: 'RETRY' });
    assert.equal(await retry.isVisible(), f.retry);
    if (f.retry) {
      await page.unroute(pattern);
      await retry.click();
      await page.waitForFunction(() => document.body.dataset.state === 'running', null, {
        timeout: 30000,
      });
      assert.equal((await probe(page)).screen, 'GameStart');
    }
    await context.close();
  });
}

// The game's own code failing before its first frame (here the page's
// side of it, given a browser whose matchMedia is gone) is said as a start
// that failed, whatever address the loader ran it from.
test('the game\'s code failing as it starts: the page says so', async () => {
  const { context, page } = await newDevice(env.browser);
  await context.addInitScript(() => {
    window.matchMedia = undefined;
  });
  assert.equal(await openGame(page, env.server.url), 'failed');
  assert.ok(await page.getByText('could not start').isVisible());
  await context.close();
});
