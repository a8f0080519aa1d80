// The back key on the web: the browser's back gesture (or button) and the
// Escape key act as the device's back key. On the play and help screens it
// leads back to the title screen; on the title screen it ends the game and
// the page goes where an app's back key goes: back to where the player came
// from, or (an installed app's window closes, see page.js) the game again on
// its title screen. Never a dead end, never a trap.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { newDevice, openGame, probe, serverAndBrowser, tap, waitFor } from './support.mjs';

const env = serverAndBrowser();

const browserBack = (page) => page.evaluate(() => history.back());
const escape = (page) => page.keyboard.press('Escape');

for (const [name, back] of [
  ['the back gesture', browserBack],
  ['Escape', escape],
]) {
  test(`${name} leads back from the play and help screens, then leaves the page from the title`, async () => {
    const { context, page } = await newDevice(env.browser);
    await page.goto('about:blank');
    assert.equal(await openGame(page, env.server.url), 'running');

    await tap(page, 'Play');
    await waitFor(page, (p) => p.screen === 'ClassicRoom');
    await tap(page, 'BetOne');
    await waitFor(page, (p) => p.bet === 1);
    await back(page);
    const title = await waitFor(page, (p) => p.screen === 'GameStart', 5000);
    assert.equal(title.bet, 0); // leaving the play screen clears the bet

    await tap(page, 'Info');
    await waitFor(page, (p) => p.screen === 'HelpRoom');
    await back(page);
    await waitFor(page, (p) => p.screen === 'GameStart', 5000);
    // One press acts once: still on the title screen a moment later.
    await page.waitForTimeout(400);
    assert.equal((await probe(page)).screen, 'GameStart');
    assert.equal(await page.evaluate(() => document.body.dataset.state), 'running');

    // The game's own HOME button is no back: the next back still leaves.
    await tap(page, 'Play');
    await waitFor(page, (p) => p.screen === 'ClassicRoom');
    await tap(page, 'HomeButton');
    await waitFor(page, (p) => p.screen === 'GameStart', 5000);
    await page.waitForTimeout(300);

    // On the title screen the back key leaves, to the page before.
    await back(page);
    await page.waitForURL('about:blank', { timeout: 5000 });
    assert.deepEqual(page.errors, []);
    await context.close();
  });
}

test('Escape on the title screen of a tab opened on the game: the game starts again', async () => {
  const { context, page: opener } = await newDevice(env.browser);
  // A tab whose history holds the game alone (a new page keeps an entry
  // before the first address it is sent to; a window opened on an address
  // does not).
  const [page] = await Promise.all([
    context.waitForEvent('page'),
    opener.evaluate((url) => window.open(url), env.server.url),
  ]);
  await page.waitForFunction(() => document.body && document.body.dataset.state === 'running', null, {
    timeout: 30000,
  });
  assert.equal(await page.evaluate(() => history.length), 1);
  await tap(page, 'Info'); // a first touch, as a player's
  // Not held for its pictures still to come, when a key would not count.
  await waitFor(page, (p) => p.screen === 'HelpRoom' && !p.paused);
  await escape(page);
  await waitFor(page, (p) => p.screen === 'GameStart');
  const before = await probe(page);
  await escape(page);
  // The page reloads: a new launch, on its title screen, the save kept.
  await page.waitForFunction(
    (frame) =>
      typeof kenoPage !== 'undefined' &&
      document.body.dataset.state === 'running' &&
      kenoPage.probe().frame < frame,
    before.frame,
    { timeout: 15000, polling: 100 },
  );
  const again = await probe(page);
  assert.equal(again.screen, 'GameStart');
  assert.equal(again.credit, before.credit);
  assert.ok(!page.isClosed());
  await context.close();
});
