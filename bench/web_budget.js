// Budgets of the browser edition in headless Chromium (not a test; CI never runs it): bytes of the
// first load and the first drawn frame after navigation, CPU of the page's processes while a pin is
// dragged, and frames and CPU of a page left alone on the main menu and on a match.
// Run by bench/web_budget.sh, which builds what it needs.
'use strict';
const fs = require('fs');
const h = require('../tests/web/harness');

const runs = Number(process.env.PEGORA_BENCH_RUNS || 5);
const hz = 100;  // USER_HZ: /proc's CPU times are in hundredths of a second here

// CPU seconds used so far by this browser's page processes (its renderers and GPU process: every
// descendant of the browser process with one of those types), and by the browser process itself
// (which also carries the benchmark's DevTools input).
function cpu(browserPid) {
  const procs = new Map();
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = fs.readFileSync('/proc/' + pid + '/stat', 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      procs.set(Number(pid), { ppid: Number(fields[1]), seconds: (Number(fields[11]) + Number(fields[12])) / hz,
                               cmd: fs.readFileSync('/proc/' + pid + '/cmdline', 'utf8') });
    } catch (e) { /* gone meanwhile */ }
  }
  const descends = (pid) => {
    for (let p = procs.get(pid); p; p = procs.get(p.ppid)) if (p.ppid === browserPid) return true;
    return false;
  };
  let page = 0;
  for (const [pid, p] of procs) if (/--type=(renderer|gpu-process)/.test(p.cmd) && descends(pid)) page += p.seconds;
  return { page, browser: procs.has(browserPid) ? procs.get(browserPid).seconds : 0 };
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor((s.length - 1) / 2)]; };

async function firstLoad(browser, url, profile) {
  const page = await h.newPage(browser, profile);
  const session = await page.createCDPSession();
  await session.send('Network.enable');
  await session.send('Network.setCacheDisabled', { cacheDisabled: true });
  let bytes = 0;
  session.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
  await page.goto(url, { waitUntil: 'load' });
  await h.waitFor(page, 'the first drawn frame', () => page.evaluate(() => Module.pegoraFirstDrawMs > 0), 30);
  const firstDraw = await page.evaluate(() => Module.pegoraFirstDrawMs);
  const programReady = await page.evaluate(() => Module.pegoraRuntimeMs);
  await h.waitForScreen(page, 'MenuScene');
  await h.sleep(300);
  await page.close();
  return { bytes, firstDraw, programReady };
}

// CPU (% of one core) and frames of the page while `act` runs for `seconds`.
async function measure(browser, page, seconds, act) {
  const pid = browser.process().pid;
  const frames0 = await page.evaluate(() => Module._pegora_web_frames());
  const draws0 = await page.evaluate(() => Module._pegora_web_draws());
  const c0 = cpu(pid);
  const t0 = Date.now();
  await act(seconds);
  const wall = (Date.now() - t0) / 1000;
  const c1 = cpu(pid);
  const frames = (await page.evaluate(() => Module._pegora_web_frames())) - frames0;
  const draws = (await page.evaluate(() => Module._pegora_web_draws())) - draws0;
  return { page: 100 * (c1.page - c0.page) / wall, browser: 100 * (c1.browser - c0.browser) / wall,
           frames: frames / wall, draws: draws / wall };
}

async function onMatch(browser, url, profile) {
  const page = await h.newPage(browser, profile);
  await h.openGame(page, url);
  await h.openFirstEasyBoard(page);
  await h.sleep(1000);
  return page;
}

// A finger (or the mouse) on the first tray pin, moved 100 times a second over the board and back.
async function drag(page, seconds) {
  const vs = await h.views(page);
  const pin = vs.find((v) => v.name === 'AvailablePin');
  const start = await h.centre(page, pin);
  const touch = page.profile.hasTouch;
  if (touch) await page.touchscreen.touchStart(start.x, start.y); else { await page.mouse.move(start.x, start.y); await page.mouse.down(); }
  const steps = seconds * 100;
  for (let i = 0; i < steps; ++i) {
    const phase = (i % 200) / 200;
    const k = phase < 0.5 ? phase * 2 : 2 - phase * 2;
    const x = start.x + 60 * Math.sin(i / 15), y = start.y - k * start.y * 0.6;
    if (touch) await page.touchscreen.touchMove(x, y); else await page.mouse.move(x, y);
    await h.sleep(10);
  }
  if (touch) await page.touchscreen.touchEnd(); else await page.mouse.up();
}

// CPU (% of one core) of the page processes while the drag's input goes to a page without the game.
async function measureInput(browser, page, seconds) {
  const pid = browser.process().pid;
  const c0 = cpu(pid);
  const t0 = Date.now();
  const touch = page.profile.hasTouch;
  const start = { x: 50, y: 50 };
  if (touch) await page.touchscreen.touchStart(start.x, start.y); else { await page.mouse.move(start.x, start.y); await page.mouse.down(); }
  for (let i = 0; i < seconds * 100; ++i) {
    const x = 100 + 60 * Math.sin(i / 15), y = 600 - (i % 200) * 2;
    if (touch) await page.touchscreen.touchMove(x, y); else await page.mouse.move(x, y);
    await h.sleep(10);
  }
  if (touch) await page.touchscreen.touchEnd(); else await page.mouse.up();
  return 100 * (cpu(pid).page - c0.page) / ((Date.now() - t0) / 1000);
}

async function main() {
  const server = await h.startServer();
  const browser = await h.launchBrowser();
  const rows = [];
  const fmt = (n, d = 2) => n.toFixed(d);
  try {
    for (const [name, profile] of [['phone 390x844 @3', h.PHONE], ['desktop 1280x800 @1', h.DESKTOP]]) {
      const loads = [];
      for (let i = 0; i < runs; ++i) loads.push(await firstLoad(browser, server.url, profile));
      rows.push([name, 'first load: bytes transferred', fmt(median(loads.map((l) => l.bytes)) / 1e6) + ' MB']);
      rows.push([name, 'first load: first drawn frame after navigation',
                 fmt(median(loads.map((l) => l.firstDraw)), 0) + ' ms (runs: ' +
                 loads.map((l) => l.firstDraw.toFixed(0)).join(', ') + ')']);
      rows.push([name, 'first load: program compiled and started (files fetched, wasm compiled)',
                 fmt(median(loads.map((l) => l.programReady)), 0) + ' ms']);

      const menu = await h.newPage(browser, profile);
      await h.openGame(menu, server.url);
      await h.sleep(3000);
      const idle = await measure(browser, menu, 10, (s) => h.sleep(s * 1000));
      rows.push([name, 'main menu left alone', fmt(idle.page) + '% of a core, ' + fmt(idle.frames) + ' frames/s, ' +
                 fmt(idle.draws) + ' drawn/s']);
      await menu.close();

      const match = await onMatch(browser, server.url, profile);
      const still = await measure(browser, match, 10, (s) => h.sleep(s * 1000));
      rows.push([name, 'match left alone (its clock runs)', fmt(still.page) + '% of a core, ' + fmt(still.frames) +
                 ' frames/s, ' + fmt(still.draws) + ' drawn/s']);
      const moving = await measure(browser, match, 5, (s) => drag(match, s));
      rows.push([name, 'dragging a pin, 100 moves a second', fmt(moving.page) + '% of a core (browser process ' +
                 fmt(moving.browser) + '% with the DevTools input), ' + fmt(moving.frames) + ' frames/s']);
      await match.close();

      // The same input on a blank page with touch and mouse listeners: what the input alone costs.
      const blank = await h.newPage(browser, profile);
      await blank.setContent('<html><body style="margin:0;touch-action:none"><canvas style="width:100vw;height:100vh">' +
        '</canvas><div style="position:fixed;left:0;top:0;width:100px;height:100px"></div><script>' +
        'for (const t of ["touchstart","touchmove","touchend","mousedown","mousemove","mouseup"])' +
        ' document.addEventListener(t, (e) => e.preventDefault(), {passive: false});</script></body></html>');
      const input = await measureInput(browser, blank, 5);
      rows.push([name, 'the same drag input on a blank page with input listeners', fmt(input) + '% of a core']);
      await blank.close();
    }
  } finally {
    await browser.close();
    await server.stop();
  }
  for (const r of rows) console.log(r.join(' | '));
}

main().catch((e) => { console.error(e); process.exitCode = 1; });
