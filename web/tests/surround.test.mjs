// Screens of other shapes than the game's: beside (or above and below) the
// 960x640 picture each screen's own art goes on to the edges instead of
// black bars, a tap there touches nothing, and the FULL SCREEN offer stands
// in a bar inside the safe area, on small phones too.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import {
  canvasGeometry,
  newDevice,
  openGame,
  outDir,
  pictureRect,
  pictureShown,
  probe,
  serverAndBrowser,
  tap,
  waitFor,
} from './support.mjs';

const env = serverAndBrowser();

// CSS size and pixel ratio: 844x390x3 is 2532x1170 device pixels.
const SHAPES = [
  { name: 'phone-844x390', width: 844, height: 390, scale: 3 },
  { name: 'small-phone-667x375', width: 667, height: 375, scale: 2 },
  { name: 'tablet-1024x768', width: 1024, height: 768, scale: 2 },
  { name: 'tablet-upright-768x1024', width: 768, height: 1024, scale: 2 },
];

// The screenshot's pixels outside the picture: their count, how many are
// black and how many near-black.
async function barPixels(page, shot) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const scale = Math.min(c.width / 960, c.height / 640);
    const pw = Math.round(960 * scale);
    const ph = Math.round(640 * scale);
    const px = Math.floor((c.width - pw) / 2);
    const py = Math.floor((c.height - ph) / 2);
    const data = g.getImageData(0, 0, c.width, c.height).data;
    let count = 0;
    let black = 0;
    let dark = 0;
    for (let y = 0; y < c.height; y += 2) {
      for (let x = 0; x < c.width; x += 2) {
        if (x >= px - 2 && x < px + pw + 2 && y >= py - 2 && y < py + ph + 2) continue;
        const i = (y * c.width + x) * 4;
        const sum = data[i] + data[i + 1] + data[i + 2];
        count++;
        if (sum === 0) black++;
        if (sum < 30) dark++;
      }
    }
    return { count, black, dark };
  }, shot.toString('base64'));
}

test('every screen of another shape shows its art to the edges, and a tap beside the picture touches nothing', async () => {
  mkdirSync(outDir, { recursive: true });
  for (const shape of SHAPES) {
    const { context, page } = await newDevice(env.browser, shape);
    assert.equal(await openGame(page, env.server.url, '?seed=5'), 'running');
    await page.waitForTimeout(300);
    await pictureShown(page);
    const title = await page.screenshot();
    const titleBars = await barPixels(page, title);
    await page.screenshot({ path: join(outDir, `surround-${shape.name}-title.png`) });
    assert.ok(titleBars.count > 1000, `${shape.name}: no bars?`);
    assert.equal(titleBars.black, 0, `${shape.name}: black bars on the title screen`);
    // The title's glass is blue: most of what the bars show is not dark.
    assert.ok(titleBars.dark < titleBars.count / 2, `${shape.name}: ${JSON.stringify(titleBars)}`);

    // A tap in the bar beside (or under) the picture reaches no object.
    const g = await canvasGeometry(page);
    const pic = pictureRect(g.w, g.h);
    const ratio = g.cssW / g.w;
    const before = await probe(page);
    if (pic.x > 4) await page.touchscreen.tap(g.left + (pic.x / 2) * ratio, g.top + (g.h / 2) * ratio);
    else await page.touchscreen.tap(g.left + (g.w / 2) * ratio, g.top + (pic.y / 2) * ratio);
    await page.waitForTimeout(300);
    const after = await probe(page);
    assert.equal(after.screen, before.screen);
    assert.equal(after.de, before.de);

    await tap(page, 'Play');
    await waitFor(page, (p) => p.screen === 'ClassicRoom');
    await page.waitForTimeout(300);
    await pictureShown(page);
    const play = await page.screenshot({ path: join(outDir, `surround-${shape.name}-play.png`) });
    const playBars = await barPixels(page, play);
    // The play screen's glass is a deep navy, darker to its edges: never
    // the black of an empty bar.
    assert.equal(playBars.black, 0, `${shape.name}: black bars on the play screen`);
    assert.deepEqual(page.errors, []);
    await context.close();
  }
});

// The offer of full screen: visible in a browser tab on a touch screen, in a
// bar, clear of the picture and of the safe area's insets.
async function buttonPlace(page) {
  return page.evaluate(() => {
    const b = document.getElementById('fullscreen');
    const r = b.getBoundingClientRect();
    return {
      shown: getComputedStyle(b).display !== 'none',
      left: r.left,
      right: r.right,
      top: r.top,
      bottom: r.bottom,
      width: r.width,
      height: r.height,
    };
  });
}

function pictureCss(w, h) {
  const scale = Math.min(w / 960, h / 640);
  const pw = 960 * scale;
  const ph = 640 * scale;
  return { left: (w - pw) / 2, top: (h - ph) / 2, right: (w + pw) / 2, bottom: (h + ph) / 2 };
}

test('the FULL SCREEN offer stands beside the picture inside the safe area, on a small phone too', async () => {
  // Fullscreen is offered only where the browser has the API, as Chromium's
  // own window does: a headed-like context with a touch screen.
  for (const shape of [SHAPES[0], SHAPES[1], { name: 'narrow-640x360', width: 640, height: 360, scale: 2 }, { name: 'smallest-568x320', width: 568, height: 320, scale: 2 }]) {
    const { context, page } = await newDevice(env.browser, shape);
    assert.equal(await openGame(page, env.server.url, ''), 'running');
    const allowed = await page.evaluate(() => !!document.fullscreenEnabled);
    if (!allowed) {
      await context.close();
      continue;
    }
    const insets = [{ left: 0, right: 0, top: 0, bottom: 0 }];
    const cdp = await context.newCDPSession(page);
    let canInset = true;
    try {
      await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { left: 0, right: 0, top: 0, bottom: 0 } });
    } catch {
      canInset = false; // an older Chromium: the insets stay zero
    }
    if (canInset) insets.push({ left: 0, right: 20, top: 12, bottom: 10 }, { left: 30, right: 30, top: 0, bottom: 0 });
    for (const inset of insets) {
      if (canInset) await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: inset });
      await page.evaluate(() => window.dispatchEvent(new Event('resize')));
      await page.waitForTimeout(100);
      const b = await buttonPlace(page);
      const what = `${shape.name} insets ${JSON.stringify(inset)}: ${JSON.stringify(b)}`;
      const pic = pictureCss(shape.width, shape.height);
      const room = (shape.width - (pic.right - pic.left)) / 2 - Math.max(inset.left, inset.right);
      if (room < 32 + 8) {
        // No bar wide enough for a fingertip beside a notch: no button
        // rather than one over the game. Every phone shape has room without.
        assert.ok(inset.left + inset.right > 0, `no room on a phone: ${what}`);
        continue;
      }
      assert.ok(b.shown, `not offered: ${what}`);
      assert.ok(b.width >= 32 && b.height >= 32, `smaller than a fingertip: ${what}`);
      const clear = b.right <= pic.left + 0.5 || b.left >= pic.right - 0.5;
      assert.ok(clear, `over the picture: ${what}`);
      assert.ok(b.left >= inset.left && b.right <= shape.width - inset.right, `outside the safe area: ${what}`);
      assert.ok(b.top >= inset.top && b.bottom <= shape.height - inset.bottom, `outside the safe area: ${what}`);
    }
    await page.screenshot({ path: join(outDir, `surround-${shape.name}-fullscreen-offer.png`) });
    assert.deepEqual(page.errors, []);
    await context.close();
  }
});
