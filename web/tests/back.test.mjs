// The back key on the web: the browser's back gesture (or button) and the
// Escape key act as the device's back key; on the title screen it ends the
// game, and the page then thanks the player.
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
  test(`${name} leads back from the play and help screens, then ends the game`, async () => {
    const { context, page } = await newDevice(env.browser);
    assert.equal(await openGame(page, env.server.url), 'running');
    const url = page.url();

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
    await page.waitForTimeout(300);
    assert.equal((await probe(page)).screen, 'GameStart');
    assert.equal(await page.evaluate(() => document.body.dataset.state), 'running');

    // On the title screen the back key ends the game.
    await back(page);
    await page.waitForFunction(() => document.body.dataset.state === 'ended', null, {
      timeout: 5000,
    });
    assert.ok(await page.getByText('Thanks for playing').isVisible());
    assert.equal(await page.locator('#canvas').isVisible(), false);
    // The page stays where it was: the back key never navigated away.
    assert.equal(page.url(), url);
    assert.deepEqual(page.errors, []);
    await context.close();
  });
}

test('after the game has ended, the next back leaves the page', async () => {
  const { context, page } = await newDevice(env.browser);
  await page.goto('about:blank');
  assert.equal(await openGame(page, env.server.url), 'running');
  await tap(page, 'Info'); // a first touch, after which the page may guard the back key
  await waitFor(page, (p) => p.screen === 'HelpRoom');
  await escape(page);
  await waitFor(page, (p) => p.screen === 'GameStart');
  await escape(page);
  await page.waitForFunction(() => document.body.dataset.state === 'ended');
  await page.waitForTimeout(200);
  await page.goBack();
  assert.equal(page.url(), 'about:blank');
  await context.close();
});
