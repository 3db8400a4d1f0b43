// Shared pieces of the browser tests: a pegora-server on a free loopback port serving the built
// page, headless Chromium, and input of a person's length on the game's views.
'use strict';
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '../..');
const build = process.env.PEGORA_BUILD_DIR || path.join(root, 'build');
const site = process.env.PEGORA_WEB_SITE || path.join(root, 'build-web/site');
const serverExe = path.join(build, 'server/pegora-server');
const gameExe = path.join(build, 'src/app/pegora');

// A phone: 390x844 CSS pixels at device pixel ratio 3, touch events, mobile viewport.
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// A desktop browser window.
const DESKTOP = { width: 1280, height: 800, deviceScaleFactor: 1, isMobile: false, hasTouch: false };

const COLOURS = { A: 'RED', B: 'BLUE', C: 'GREEN', D: 'YELLOW', E: 'ORANGE', F: 'BROWN', G: 'PINK', H: 'PURPLE',
                  I: 'WHITE', J: 'BLACK' };

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Starts pegora-server on 127.0.0.1 with a free port serving the site; resolves to {url, stop}.
function startServer(extra = []) {
  return new Promise((resolve, reject) => {
    const child = spawn(serverExe, ['--listen', '127.0.0.1:0', '--web-root', site, '--log-level', 'warn', ...extra],
                        { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    const timer = setTimeout(() => reject(new Error('pegora-server did not start: ' + out)), 10000);
    child.stdout.on('data', (d) => {
      out += d;
      const m = /listening on (\S+)/.exec(out);
      if (m) {
        clearTimeout(timer);
        const stop = () => new Promise((done) => {
          if (child.exitCode !== null) return done();
          child.once('exit', () => done());
          child.kill('SIGTERM');
        });
        resolve({ url: 'http://' + m[1] + '/', address: m[1], stop, child });
      }
    });
    child.once('exit', (code) => reject(new Error('pegora-server exited with ' + code + ': ' + out)));
  });
}

// Headless Debian Chromium; with userDataDir its profile (IndexedDB included) lives in that folder.
async function launchBrowser(userDataDir) {
  return puppeteer.launch({
    executablePath: process.env.PEGORA_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir,
    args: ['--no-sandbox', '--disable-dev-shm-usage', '--autoplay-policy=no-user-gesture-required'],
  });
}

// A new page (own browser context: own IndexedDB, so its own player) in the given profile.
async function newPage(browser, profile) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(profile);
  page.profile = profile;
  page.logs = [];
  page.on('console', (m) => page.logs.push(m.text()));
  page.on('pageerror', (e) => page.logs.push('pageerror: ' + e.message));
  return page;
}

async function screen(page) {
  return page.evaluate(() => (typeof Module !== 'undefined' && Module.calledRun)
    ? UTF8ToString(Module._pegora_web_screen()) : '');
}

// The active views (rects in canvas pixels).
async function views(page) {
  return JSON.parse(await page.evaluate(() => (typeof Module !== 'undefined' && Module.calledRun)
    ? UTF8ToString(Module._pegora_web_tree()) : '[]'));
}

// Waits until predicate(page) answers true; fails after `seconds`.
async function waitFor(page, what, predicate, seconds = 15) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    if (await predicate(page)) return;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what + '\n' + page.logs.join('\n'));
    await sleep(50);
  }
}

async function waitForScreen(page, name, seconds = 15) {
  await waitFor(page, 'screen ' + name, async (p) => (await screen(p)) === name, seconds);
}

async function waitForText(page, text, seconds = 15) {
  await waitFor(page, 'text ' + JSON.stringify(text), async (p) =>
    (await views(p)).some((v) => v.text === text && v.alpha > 0.01), seconds);
}

// Loads the game and waits for its main menu.
async function openGame(page, url) {
  await page.goto(url, { waitUntil: 'load' });
  await waitForScreen(page, 'MenuScene', 30);
}

// The CSS point at the centre of a view.
async function centre(page, view) {
  const ratio = await page.evaluate(() => window.devicePixelRatio);
  return { x: (view.rect[0] + view.rect[2] / 2) / ratio, y: (view.rect[1] + view.rect[3] / 2) / ratio };
}

async function findView(page, name) {
  const v = (await views(page)).find((x) => x.name === name);
  if (!v) throw new Error('no view ' + name + ' on ' + (await screen(page)));
  return v;
}

// Presses at a CSS point for a person's length (0.15 s): a finger on touch profiles, else the mouse.
async function pressAt(page, point, holdMs = 150) {
  if (page.profile.hasTouch) {
    await page.touchscreen.touchStart(point.x, point.y);
    await sleep(holdMs);
    await page.touchscreen.touchEnd();
  } else {
    await page.mouse.move(point.x, point.y);
    await page.mouse.down();
    await sleep(holdMs);
    await page.mouse.up();
  }
}

// Presses the named view (the first active one).
async function tap(page, name, holdMs) {
  await pressAt(page, await centre(page, await findView(page, name)), holdMs);
}

// Presses a key for a person's length.
async function key(page, name, holdMs = 120) {
  await page.keyboard.down(name);
  await sleep(holdMs);
  await page.keyboard.up(name);
}

// The name of the view that holds the keyboard focus ring, or undefined.
async function focused(page) {
  const ring = (await views(page)).find((v) => v.name === 'KeyFocusRing');
  if (!ring) return undefined;
  const parts = ring.path.split('/');
  return parts[parts.length - 2].replace(/\[\d+\]$/, '');
}

// Presses Tab (as a person, one press at a time) until the ring is on the named view.
async function tabTo(page, name, most = 20) {
  for (let i = 0; i < most; ++i) {
    if ((await focused(page)) === name) return;
    await key(page, 'Tab');
    await sleep(150);
  }
  throw new Error('the focus ring never reached ' + name + ' (last on ' + (await focused(page)) + ')');
}

// From the main menu to the first EASY board, through the board grid, with taps; waits out the
// new board's opening animation.
async function openFirstEasyBoard(page) {
  await tap(page, 'EasyBtn');
  await waitForScreen(page, 'SelectBoardScene');
  await sleep(400);
  await tap(page, 'Toast1');
  await waitForScreen(page, 'MatchScene');
  await sleep(3000);
}

// The available pin (palette) of a colour.
async function availablePin(page, colour) {
  const vs = await views(page);
  for (let i = 0; i < vs.length; ++i) {
    if (vs[i].name !== 'AvailablePin') continue;
    if (vs.slice(i + 1, i + 3).some((c) => c.name === 'Pin' && c.sprite === colour)) return vs[i];
  }
  throw new Error('no available pin ' + colour);
}

// Puts the colours of a code (colour letters) into the open round by tapping the palette.
async function putCode(page, code) {
  for (const ch of code) {
    await pressAt(page, await centre(page, await availablePin(page, COLOURS[ch])));
    await sleep(450);
  }
}

// The secret code of a board, from the desktop program's catalogue command.
function boardCode(diff, board) {
  const out = execFileSync(gameExe, ['show', '--diff', diff, '--board', String(board)], { encoding: 'utf8' });
  const line = out.split('\n').find((l) => l.startsWith('code:'));
  if (!line) throw new Error('no code for ' + diff + ' ' + board);
  return line.split(/\s+/)[1];
}

// Runs the test functions in order and reports; exits non-zero when one fails.
async function run(tests) {
  let failed = 0;
  for (const [name, fn] of tests) {
    const start = Date.now();
    try {
      await fn();
      console.log('ok   ' + name + ' (' + ((Date.now() - start) / 1000).toFixed(1) + ' s)');
    } catch (e) {
      failed++;
      console.log('FAIL ' + name + '\n' + (e.stack || e));
    }
  }
  process.exitCode = failed ? 1 : 0;
}

function tempDir(prefix) { return fs.mkdtempSync(path.join(os.tmpdir(), prefix)); }

module.exports = { root, build, site, gameExe, PHONE, DESKTOP, COLOURS, sleep, startServer, launchBrowser, newPage,
                   screen, views, waitFor, waitForScreen, waitForText, openGame, centre, findView, pressAt, tap, key, focused, tabTo,
                   availablePin, putCode, boardCode, openFirstEasyBoard, run, tempDir };
