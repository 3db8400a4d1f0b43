// The browser edition played in headless Chromium: a board won by touch on a phone and kept
// across a reload, a finished round kept across a killed browser, keyboard play and the back keys,
// rotation and resize, the on-screen keyboard, and PLAY with the match server gone.
'use strict';
const fs = require('fs');
const h = require('./harness');

// The view of a board tile's part (TimeLabel, FinishedBoardImg, ...) for board n, or undefined.
function tilePart(vs, n, part) {
  return vs.find((v) => v.name === part && v.path.split('/').includes('Toast' + n));
}

// Waits until the end panel of a won board is up.
async function waitForEndPanel(page) {
  await h.waitFor(page, 'the end panel', async (p) =>
    (await h.views(p)).some((v) => v.name === 'NextBoardBtn' && v.interactable), 20);
}

// The tray's colours in order (keys 1-9, 0 put them).
async function trayColours(page) {
  const vs = await h.views(page);
  const out = [];
  for (let i = 0; i < vs.length; ++i) {
    if (vs[i].name !== 'AvailablePin') continue;
    const pin = vs.slice(i + 1, i + 3).find((c) => c.name === 'Pin');
    if (pin) out.push(pin.sprite);
  }
  return out;
}

async function main() {
  const server = await h.startServer();
  const browser = await h.launchBrowser();
  try {
    await h.run([
      ['an EASY board won by touch on a phone shows the end panel and stays finished after a reload', async () => {
        const page = await h.newPage(browser, h.PHONE);
        await h.openGame(page, server.url);
        const ratio = await page.evaluate(() => window.devicePixelRatio);
        const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
        if (ratio !== 3 || canvas[0] !== 390 * 3 || canvas[1] !== 844 * 3)
          throw new Error('canvas not at the device pixel ratio: ' + canvas + ' at ' + ratio);
        await h.openFirstEasyBoard(page);
        await h.putCode(page, h.boardCode('EASY', 1));
        await h.tap(page, 'FinishBtn');
        await waitForEndPanel(page);
        const time = (await h.views(page)).find((v) => v.name === 'EndTimeLbl');
        if (!time || !/\d+:\d\d/.test(time.text)) throw new Error('no time on the end panel: ' + JSON.stringify(time));
        // The finished board was written to IndexedDB before the reload.
        await h.waitFor(page, 'the data folder written', () => page.evaluate(() =>
          Module._pegora_web_syncs_finished() >= Module._pegora_web_syncs_started()));
        await page.reload({ waitUntil: 'load' });
        await h.waitForScreen(page, 'MenuScene', 30);
        await h.tap(page, 'EasyBtn');
        await h.waitForScreen(page, 'SelectBoardScene');
        await h.sleep(1500);
        const vs = await h.views(page);
        const best = tilePart(vs, 1, 'TimeLabel');
        const star = tilePart(vs, 1, 'FinishedBoardImg');
        if (!best || !/\d+:\d\d/.test(best.text)) throw new Error('board 1 shows no best time: ' + JSON.stringify(best));
        if (!star) throw new Error('board 1 is not shown finished');
        const second = tilePart(vs, 2, 'TimeLabel');
        if (second) throw new Error('board 2 shows a time it never had: ' + second.text);
      }],

      ['a finished round survives a killed browser', async () => {
        const profileDir = h.tempDir('pegora-web-profile-');
        const own = await h.launchBrowser(profileDir);
        const page = await own.newPage();
        await page.setViewport(h.PHONE);
        page.profile = h.PHONE;
        page.logs = [];
        await h.openGame(page, server.url);
        await h.openFirstEasyBoard(page);
        const code = h.boardCode('EASY', 1);
        const wrong = code.slice(1) + code[0] === code ? code.split('').reverse().join('') : code.slice(1) + code[0];
        await h.putCode(page, wrong);
        await h.tap(page, 'FinishBtn');
        await h.waitFor(page, 'the round finished and written to IndexedDB', () => page.evaluate(() =>
          Module._pegora_web_syncs_started() > 0 &&
          Module._pegora_web_syncs_finished() >= Module._pegora_web_syncs_started()), 10);
        await h.sleep(300);
        own.process().kill('SIGKILL');
        await new Promise((r) => setTimeout(r, 500));
        const again = await h.launchBrowser(profileDir);
        try {
          const second = await again.newPage();
          await second.setViewport(h.PHONE);
          second.profile = h.PHONE;
          second.logs = [];
          await h.openGame(second, server.url);
          await h.openFirstEasyBoard(second);
          // The finished round is back on the board with its guess, the open round below it.
          const rows = (await h.views(second)).filter((v) => v.name === 'RoundRow');
          if (rows.length < 2) throw new Error('the round was lost: ' + rows.length + ' row(s)');
          const pins = (await h.views(second)).filter((v) => v.name === 'Pin' && v.path.includes('GuessPin') &&
                                                          v.sprite && v.sprite !== 'EMPTY').map((v) => v.sprite);
          for (const ch of wrong)
            if (!pins.includes(h.COLOURS[ch])) throw new Error('the round lost its ' + h.COLOURS[ch] + ': ' + pins);
        } finally {
          await again.close();
          fs.rmSync(profileDir, { recursive: true, force: true });
        }
      }],

      ['a board played from the keyboard; Escape and the browser back button each walk back one screen', async () => {
        const page = await h.newPage(browser, h.DESKTOP);
        await h.openGame(page, server.url);
        await page.focus('canvas');
        await h.tabTo(page, 'EasyBtn');
        await h.key(page, 'Enter');
        await h.waitForScreen(page, 'SelectBoardScene');
        await h.sleep(400);
        await h.tabTo(page, 'Toast1');
        await h.key(page, 'Enter');
        await h.waitForScreen(page, 'MatchScene');
        await h.sleep(3000);
        const tray = await trayColours(page);
        for (const ch of h.boardCode('EASY', 1)) {
          const position = tray.indexOf(h.COLOURS[ch]) + 1;
          if (position <= 0) throw new Error('colour ' + ch + ' not in the tray ' + tray);
          await h.key(page, String(position % 10));
          await h.sleep(450);
        }
        await h.key(page, 'Enter');
        await waitForEndPanel(page);
        await h.key(page, 'Escape', 200);
        await h.waitForScreen(page, 'SelectBoardScene');
        await h.sleep(700);  // the back key acts at most once per 0.5 s
        await page.goBack();
        await h.waitForScreen(page, 'MenuScene');
        if (!page.url().startsWith(server.url)) throw new Error('the back button left the page: ' + page.url());
      }],

      ['the canvas follows a rotation and a resize at the device pixel ratio, and taps still land', async () => {
        const page = await h.newPage(browser, h.PHONE);
        await h.openGame(page, server.url);
        const sizes = [
          { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true },  // landscape
          { width: 360, height: 740, deviceScaleFactor: 2, isMobile: true, hasTouch: true },  // another phone
        ];
        for (const size of sizes) {
          await page.setViewport(size);
          page.profile = size;
          const want = [size.width * size.deviceScaleFactor, size.height * size.deviceScaleFactor];
          await h.waitFor(page, 'the canvas at ' + want, async () => {
            const got = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
            return got[0] === want[0] && got[1] === want[1];
          }, 5);
          // The screen is laid out again over the whole canvas.
          await h.waitFor(page, 'the menu over the whole canvas', async () => {
            const root = (await h.views(page)).find((v) => v.name === 'MenuCanvas');
            return root && Math.round(root.rect[2]) === want[0] && Math.round(root.rect[3]) === want[1];
          }, 5);
        }
        await h.tap(page, 'EasyBtn');
        await h.waitForScreen(page, 'SelectBoardScene');
      }],

      ['the private code is typed with a phone\'s on-screen keyboard (Backspace included) and with a real key', async () => {
        const page = await h.newPage(browser, h.PHONE);
        await h.openGame(page, server.url);
        await h.tap(page, 'MultiplayerBtn');
        await h.waitForScreen(page, 'MultiplayerScene');
        await h.sleep(500);
        await h.tap(page, 'PrivateCheck');
        await h.sleep(500);
        await h.tap(page, 'PrivateCodeField');
        // The page's text box holds the focus, so the phone shows its keyboard.
        await h.waitFor(page, 'the text box focused', () =>
          page.evaluate(() => document.activeElement && document.activeElement.id === 'pegora-text'), 5);
        // An on-screen keyboard sends text without key codes (as Input.insertText does).
        for (const ch of '43219') {
          await page.keyboard.sendCharacter(ch);
          await h.sleep(150);
        }
        await page.evaluate(() => {
          const box = document.getElementById('pegora-text');
          box.dispatchEvent(new InputEvent('input', { inputType: 'deleteContentBackward' }));
        });
        const shows = (code) => async () =>
          (await h.views(page)).some((v) => v.path.includes('PrivateCodeField') && v.text === code);
        await h.waitFor(page, 'the code 4321 in the field', shows('4321'), 5);
        // A physical key in the same field types once (through SDL), not also through the text box.
        await h.key(page, '5');
        await h.waitFor(page, 'the code 43215 in the field', shows('43215'), 5);
        await h.sleep(300);
        if (!(await shows('43215')())) throw new Error('the physical key typed twice');
      }],

      ['with the match server stopped PLAY shows the server error toast and the page keeps answering', async () => {
        const own = await h.startServer();
        const page = await h.newPage(browser, h.PHONE);
        await h.openGame(page, own.url);
        await h.tap(page, 'MultiplayerBtn');
        await h.waitForScreen(page, 'MultiplayerScene');
        await own.stop();
        await h.sleep(500);
        await h.tap(page, 'PlayBtn');
        await h.waitForText(page, 'There was an error connecting to the server.', 15);
        if ((await h.screen(page)) !== 'MultiplayerScene') throw new Error('left the lobby: ' + (await h.screen(page)));
        await h.tap(page, 'BackBtn');
        await h.waitForScreen(page, 'MenuScene', 5);
      }],
    ]);
  } finally {
    await browser.close();
    await server.stop();
  }
}

main().catch((e) => { console.error(e); process.exitCode = 1; });
