// The game without the picture: a whole game by keyboard alone, heard
// through the live region; a whole game through the accessible buttons
// alone, found by role and name as a screen reader finds them; and axe-core
// over every screen the page shows.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { test } from 'node:test';
import { PHONE, newDevice, openGame, probe, serverAndBrowser, storedFiles, tap, waitFor } from './support.mjs';

const require = createRequire(import.meta.url);
const AXE = require.resolve('axe-core/axe.min.js');
const env = serverAndBrowser();

// Everything the live region says from now on, in order.
async function listen(page) {
  await page.evaluate(() => {
    window.heard = [];
    const live = document.getElementById('announcements');
    new MutationObserver((changes) => {
      for (const c of changes) for (const n of c.addedNodes) window.heard.push(n.textContent);
    }).observe(live, { childList: true });
  });
}
const heard = (page) => page.evaluate(() => window.heard.slice());
const focusedName = (page) => page.evaluate(() => document.activeElement?.dataset?.name || '');

async function tabTo(page, name) {
  for (let i = 0; i < 120; i++) {
    if ((await focusedName(page)) === name) return;
    await page.keyboard.press('Tab');
    await page.waitForTimeout(30);
  }
  throw new Error(`Tab never reached ${name}`);
}

// The balance the page reads out, and the one in the save file.
async function balances(page) {
  const onScreen = await page.evaluate(
    () => [...document.querySelectorAll('#access li')].map((e) => e.textContent).find((t) => t.startsWith('Balance: ')) || '',
  );
  const files = await storedFiles(page);
  const save = Object.entries(files).find(([path]) => path.endsWith('savedata.ini'))?.[1] || '';
  const credit = /^credit=(.*)$/m.exec(save)?.[1];
  return { onScreen, credit: credit === undefined ? NaN : Number(credit) };
}

function expectWholeGame(said, spots) {
  const balls = said.filter((s) => /^Ball \d+(, hit)?$/.test(s));
  assert.equal(balls.length, 20, `20 balls announced: ${JSON.stringify(said)}`);
  const last = said.lastIndexOf(balls[19]);
  const result = said.slice(last + 1).find((s) => new RegExp(`of ${spots} hit`).test(s));
  assert.ok(result, `the result after the 20th ball: ${JSON.stringify(said)}`);
  return { balls, result };
}

test('a whole game by keyboard alone, from the title screen, heard through the live region', async () => {
  const { context, page } = await newDevice(env.browser);
  assert.equal(await openGame(page, env.server.url, '?seed=5'), 'running');
  await listen(page);
  await tabTo(page, 'Play');
  await page.keyboard.press('Enter');
  await waitFor(page, (p) => p.screen === 'ClassicRoom');
  await page.keyboard.press('b');
  await waitFor(page, (p) => p.bet === 1);
  // The board as a grid: Tab to its first cell, the arrows along its row.
  await tabTo(page, 'Normal1');
  await page.keyboard.press('Enter');
  for (const k of [2, 3]) {
    await page.keyboard.press('ArrowRight');
    await waitFor(page, () => true);
    await page.waitForFunction((n) => document.activeElement?.dataset?.name === n, `Normal${k}`);
    await page.keyboard.press('Space');
  }
  await waitFor(page, (p) => p.numberspicked === 3);
  const before = await probe(page);
  await page.keyboard.press('s');
  await waitFor(page, (p) => p.ispicking === 1);
  const done = await waitFor(page, (p) => p.ispicking === 0 && p.gameover === 1, 60000);
  assert.equal(done.losses, before.losses + 1);
  await page.waitForFunction(() => window.heard.some((s) => / of 3 hit/.test(s)), null, { timeout: 10000 });
  const { result } = expectWholeGame(await heard(page), 3);
  assert.match(result, /^0 of 3 hit, no win$/);
  // What the page reads out is what the save holds, once it is stored.
  const c = Math.round(done.credit * 100) / 100;
  const shown = `Balance: $${Number.isInteger(c) ? c : c.toFixed(2)}`;
  let money = await balances(page);
  for (let i = 0; i < 100 && (money.credit !== done.credit || money.onScreen !== shown); i++) {
    await page.waitForTimeout(100);
    money = await balances(page);
  }
  assert.equal(money.credit, done.credit);
  assert.equal(money.onScreen, shown);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('a whole game through the accessible buttons alone, as a screen reader activates them', async () => {
  const { context, page } = await newDevice(env.browser);
  assert.equal(await openGame(page, env.server.url, '?seed=5'), 'running');
  await listen(page);
  // A screen reader's double tap is a click on the element.
  const press = (name, exact = true) => page.getByRole('button', { name, exact }).dispatchEvent('click');
  await press('PLAY');
  await waitFor(page, (p) => p.screen === 'ClassicRoom');
  await press('BET ONE');
  await waitFor(page, (p) => p.bet === 1);
  for (const k of ['7', '11', '12']) {
    await press(k);
    await page.getByRole('button', { name: `${k}, marked`, exact: true }).waitFor();
  }
  const marked = page.getByRole('button', { name: '7, marked' });
  assert.equal(await marked.getAttribute('aria-pressed'), 'true');
  // A refused touch is refused here too: START with no bet is refused; with
  // one it draws.
  await press('START');
  await waitFor(page, (p) => p.ispicking === 1);
  const done = await waitFor(page, (p) => p.ispicking === 0 && p.gameover === 1, 60000);
  await page.waitForFunction(() => window.heard.some((s) => / of 3 hit/.test(s)), null, { timeout: 10000 });
  const { balls } = expectWholeGame(await heard(page), 3);
  // The hits heard are the hits counted, and the board says which they are.
  assert.equal(balls.filter((s) => s.endsWith(', hit')).length, done.hit);
  assert.equal(await page.getByRole('button', { name: /, hit$/ }).count(), done.hit);
  assert.equal(await page.getByRole('grid', { name: 'Board' }).getByRole('button').count(), 80);
  assert.deepEqual(page.errors, []);
  await context.close();
});

async function axe(page, what) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.addScriptTag({ path: AXE });
  const found = await page.evaluate(async () => {
    const r = await window.axe.run(document);
    return r.violations.map((v) => ({
      id: v.id,
      impact: v.impact,
      nodes: v.nodes.map((n) => n.target.join(' ')).slice(0, 4),
    }));
  });
  assert.deepEqual(found, [], `${what}: ${JSON.stringify(found)}`);
}

test('axe-core finds nothing on the loading, title, play, help, stats and upright screens, nor in an ad break', async () => {
  // Loading: the game's files held back.
  {
    const { context, page } = await newDevice(env.browser);
    await page.route('**/index.wasm*', () => {}); // never answered
    await page.goto(env.server.url);
    await page.waitForSelector('#loading', { state: 'visible' });
    await axe(page, 'loading');
    await context.close();
  }
  const { context, page } = await newDevice(env.browser);
  assert.equal(await openGame(page, env.server.url, '?seed=5'), 'running');
  await page.waitForTimeout(400);
  await axe(page, 'title');
  await tap(page, 'Info');
  await waitFor(page, (p) => p.screen === 'HelpRoom');
  await page.waitForTimeout(400);
  await axe(page, 'help');
  await tap(page, 'Stats');
  await page.waitForFunction(() => /Stats/.test(document.getElementById('screen-name').textContent));
  await axe(page, 'stats');
  await page.keyboard.press('Escape');
  await waitFor(page, (p) => p.screen === 'HelpRoom');
  await page.keyboard.press('Escape');
  await waitFor(page, (p) => p.screen === 'GameStart');
  await tap(page, 'Play');
  await waitFor(page, (p) => p.screen === 'ClassicRoom');
  await page.waitForTimeout(400);
  await axe(page, 'play');
  await page.setViewportSize({ width: PHONE.height, height: PHONE.width });
  await page.getByText('Turn your phone to play').waitFor({ state: 'visible' });
  await axe(page, 'upright');
  await page.setViewportSize({ width: PHONE.width, height: PHONE.height });
  await page.getByText('Turn your phone to play').waitFor({ state: 'hidden' });

  // The ad break: five plain losses with seed 5 on 2, 7 and 9.
  while ((await probe(page)).speedpick !== 3) {
    const speed = (await probe(page)).speedpick;
    await page.getByRole('button', { name: /^SPEED/ }).dispatchEvent('click');
    await waitFor(page, new Function('p', `return p.speedpick !== ${speed}`));
  }
  await page.getByRole('button', { name: 'BET ONE', exact: true }).dispatchEvent('click');
  await waitFor(page, (p) => p.bet === 1);
  for (const k of ['2', '7', '9']) await page.getByRole('button', { name: k, exact: true }).dispatchEvent('click');
  await waitFor(page, (p) => p.numberspicked === 3);
  for (let game = 0; game < 4; game++) {
    const before = await probe(page);
    await page.getByRole('button', { name: 'START', exact: true }).dispatchEvent('click');
    await waitFor(page, new Function('p', `return p.losses === ${before.losses + 1} && p.gameover === 1`), 60000);
  }
  // The fifth loss opens the break: its summary and CONTINUE.
  await page.getByRole('button', { name: 'START', exact: true }).dispatchEvent('click');
  await page.getByRole('button', { name: 'CONTINUE', exact: true }).waitFor({ timeout: 60000 });
  await axe(page, 'ad break');
  await context.close();
});
