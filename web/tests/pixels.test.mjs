// The canvas's pixel ratio on a phone of pixel ratio 3 (844x390 CSS px):
// what each ratio costs to fill and what it shows. The art is 960x640; on
// this screen the picture is 390 CSS px high, so the art's own pixels are
// all there at a ratio of 640 / 390 = 1.64, and past it only the text
// (drawn from the fonts at the canvas's size) and edges can gain.
//
// For ratios 1.64, 2 and 3 (the page address's ?pixelratio=): the game's
// time per iteration during a draw (every frame painted), and how far the
// picture the screen shows (the canvas scaled to the screen by the browser)
// is from the one at the screen's full ratio, overall and on text, and how
// sharp it is. Recorded in figures.json; what is asserted is only that the
// page's ratio is the one asked for, the screen's without asking, and that
// taps land.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  PHONE,
  canvasGeometry,
  frames,
  newDevice,
  openGame,
  pictureShown,
  probe,
  recordFigure,
  serverAndBrowser,
  tap,
  waitFor,
} from './support.mjs';

const env = serverAndBrowser();

// Differences between two same-sized PNG shots, in a blank page: mean
// absolute difference per channel (0-255) and the PSNR, over the whole shot
// and over a region of text (CSS px).
async function difference(browser, a, b, textBox) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const result = await page.evaluate(
    async ({ a, b, textBox }) => {
      const load = (src) =>
        new Promise((ok, fail) => {
          const img = new Image();
          img.onload = () => ok(img);
          img.onerror = fail;
          img.src = src;
        });
      const [ia, ib] = [await load(a), await load(b)];
      const pixels = (img) => {
        const c = document.createElement('canvas');
        c.width = img.width;
        c.height = img.height;
        const g = c.getContext('2d');
        g.drawImage(img, 0, 0);
        return g.getImageData(0, 0, img.width, img.height).data;
      };
      const pa = pixels(ia);
      const pb = pixels(ib);
      const w = ia.width;
      const measure = (x0, y0, x1, y1) => {
        let sum = 0;
        let sq = 0;
        let n = 0;
        for (let y = y0; y < y1; y++)
          for (let x = x0; x < x1; x++)
            for (let c = 0; c < 3; c++) {
              const d = pa[(y * w + x) * 4 + c] - pb[(y * w + x) * 4 + c];
              sum += Math.abs(d);
              sq += d * d;
              n++;
            }
        const mse = sq / n;
        return { mean_abs: sum / n, psnr_db: mse === 0 ? Infinity : 10 * Math.log10((255 * 255) / mse) };
      };
      const s = w / textBox.pageWidth;
      // Sharpness: the mean size of the picture's Laplacian (edges, text).
      const sharpness = (p) => {
        let sum = 0;
        let n = 0;
        const lum = (x, y) => {
          const i = (y * w + x) * 4;
          return (p[i] + p[i + 1] + p[i + 2]) / 3;
        };
        for (let y = 1; y < ia.height - 1; y++)
          for (let x = 1; x < w - 1; x++) {
            sum += Math.abs(4 * lum(x, y) - lum(x - 1, y) - lum(x + 1, y) - lum(x, y - 1) - lum(x, y + 1));
            n++;
          }
        return sum / n;
      };
      return {
        sharpness: sharpness(pa),
        sharpness_at_ratio_3: sharpness(pb),
        whole: measure(0, 0, w, ia.height),
        text: measure(
          Math.round(textBox.x1 * s),
          Math.round(textBox.y1 * s),
          Math.round(textBox.x2 * s),
          Math.round(textBox.y2 * s),
        ),
      };
    },
    {
      a: 'data:image/png;base64,' + a.toString('base64'),
      b: 'data:image/png;base64,' + b.toString('base64'),
      textBox,
    },
  );
  await context.close();
  return result;
}

// The play screen's paytable column and EXTRA DRAW text, in CSS px of the phone.
const HEADER = { x1: 135, y1: 4, x2: 215, y2: 70, pageWidth: PHONE.width };

async function measure(ratio) {
  const { context, page } = await newDevice(env.browser);
  assert.equal(await openGame(page, env.server.url, `?seed=5&pixelratio=${ratio}`), 'running');
  const g = await canvasGeometry(page);
  // The play screen before a game stands still: the same picture at every
  // ratio but for the ratio itself.
  await tap(page, 'Play');
  await waitFor(page, (p) => p.screen === 'ClassicRoom');
  await frames(page, 60);
  await pictureShown(page);
  const shot = await page.screenshot({ scale: 'device' });
  // A draw: the board, the tube and the texts change every few frames.
  await tap(page, 'BetOne');
  await waitFor(page, (p) => p.bet === 1);
  for (const k of [5, 10, 14]) await tap(page, `Normal${k}`);
  await waitFor(page, (p) => p.numberspicked === 3);
  await tap(page, 'StartRoll');
  await waitFor(page, (p) => p.ispicking === 1);
  await page.evaluate(() => kenoPage.resetTimes());
  await frames(page, 240);
  const p = await probe(page);
  await context.close();
  return {
    canvas: [g.w, g.h],
    shot,
    iterations: p.iterations,
    iteration_ms_mean: p.iteration_ms,
    iteration_ms_max: p.longest_iteration_ms,
  };
}

test('the fill cost and the sharpness of the canvas at pixel ratios 1.64, 2 and 3', async () => {
  const ratios = [640 / 390, 2, 3];
  const results = {};
  for (const r of ratios) results[r] = await measure(r);
  const full = results[3];
  const figures = {};
  for (const r of ratios) {
    const m = results[r];
    const key = `ratio_${r.toFixed(2)}`;
    figures[key] = {
      canvas: m.canvas,
      megapixels: +((m.canvas[0] * m.canvas[1]) / 1e6).toFixed(2),
      iterations: m.iterations,
      iteration_ms_mean: m.iteration_ms_mean,
      iteration_ms_max: m.iteration_ms_max,
      vs_ratio_3: r === 3 ? null : await difference(env.browser, m.shot, full.shot, HEADER),
    };
    assert.equal(m.canvas[0], Math.floor(PHONE.width * r), `canvas at ratio ${r}`);
  }
  recordFigure('canvas_pixel_ratio', figures);
});

test("without ?pixelratio the canvas has the screen's pixel ratio (up to the cap), and taps land", async () => {
  const { context, page } = await newDevice(env.browser);
  assert.equal(await openGame(page, env.server.url), 'running');
  const cap = await page.evaluate(() => kenoPage.pixelRatioCap());
  const g = await canvasGeometry(page);
  const ratio = Math.min(PHONE.scale, cap);
  assert.deepEqual([g.w, g.h], [Math.floor(PHONE.width * ratio), Math.floor(PHONE.height * ratio)]);
  await tap(page, 'Play');
  await waitFor(page, (p) => p.screen === 'ClassicRoom', 5000);
  await tap(page, 'HomeButton');
  await waitFor(page, (p) => p.screen === 'GameStart', 5000);
  await context.close();
});
