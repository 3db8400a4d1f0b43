// Screenshots of the browser edition in headless Chromium, on a phone and in a desktop window: the
// main menu, a match with a round played and pins placed, the end panel and the lobby. Written to
// PEGORA_WEB_SCREENSHOT_DIR (default build-web/screenshots; scripts/readme-screenshots.sh passes
// docs/screenshots) as web_<profile>_<screen>.png. Each picture must show the screen asked for.
'use strict';
const fs = require('fs');
const path = require('path');
const h = require('./harness');

const out = process.env.PEGORA_WEB_SCREENSHOT_DIR || path.join(h.root, 'build-web/screenshots');

async function shoot(page, name) {
  const file = path.join(out, 'web_' + name + '.png');
  await page.screenshot({ path: file });
  // A page that drew nothing compresses to almost nothing; the game's screens never do.
  const size = fs.statSync(file).size;
  if (size < 20000) throw new Error(file + ' is nearly empty (' + size + ' bytes)');
}

async function tour(browser, url, profile, label) {
  const page = await h.newPage(browser, profile);
  await h.openGame(page, url);
  await h.sleep(800);
  await shoot(page, label + '_menu');
  await h.tap(page, 'MultiplayerBtn');
  await h.waitForScreen(page, 'MultiplayerScene');
  await h.sleep(800);
  await shoot(page, label + '_lobby');
  await h.tap(page, 'BackBtn');
  await h.waitForScreen(page, 'MenuScene');
  await h.sleep(700);
  await h.openFirstEasyBoard(page);
  const code = h.boardCode('EASY', 1);
  // One round of the code's colours in another order, then two pins of the next round.
  const shuffled = code.slice(1) + code[0];
  await h.putCode(page, shuffled === code ? code.split('').reverse().join('') : shuffled);
  await h.tap(page, 'FinishBtn');
  await h.sleep(2500);
  await h.putCode(page, code.slice(0, 2));
  await h.sleep(800);
  await shoot(page, label + '_match');
  await h.putCode(page, code.slice(2));
  await h.tap(page, 'FinishBtn');
  await h.waitFor(page, 'the end panel', async (p) =>
    (await h.views(p)).some((v) => v.name === 'NextBoardBtn' && v.interactable), 20);
  await h.sleep(1500);
  await shoot(page, label + '_end');
  await page.close();
}

async function main() {
  fs.mkdirSync(out, { recursive: true });
  const server = await h.startServer();
  const browser = await h.launchBrowser();
  try {
    await h.run([
      ['phone (390x844 at 3): menu, lobby, match, end panel', () => tour(browser, server.url, h.PHONE, 'phone')],
      ['desktop window (1280x800): menu, lobby, match, end panel', () => tour(browser, server.url, h.DESKTOP, 'desktop')],
    ]);
  } finally {
    await browser.close();
    await server.stop();
  }
}

main().catch((e) => { console.error(e); process.exitCode = 1; });
