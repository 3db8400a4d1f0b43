// Two-player matches with the browser edition: two browser pages paired on one pegora-server, then
// a browser page against the headless desktop program. In each, both players see the other's draft
// pins and the player who finds the code wins.
'use strict';
const { spawn } = require('child_process');
const path = require('path');
const readline = require('readline');
const h = require('./harness');

// The server's report of a player's match (as the game's own check command asks for it).
async function report(apiUrl, token) {
  const params = JSON.stringify({ clientVersion: 101, accountToken: token });
  const body = JSON.stringify({ cmdName: 'CmdPegoraCheckOngoingMatchStatus', cmdVersion: 1, jsonContents: params });
  const reply = await fetch(apiUrl, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body });
  return JSON.parse(JSON.parse(await reply.text()).contentsJSON);
}

// A guess that is not the code: its first colour replaced by another colour of the board's palette.
function wrongGuess(rep) {
  for (let i = 1; i <= 8; ++i) {
    const ordinal = ((rep.availablePinsShift + i - 1) % 8) + 1;
    const c = String.fromCharCode(64 + ordinal);
    if (c !== rep.secretCode[0]) return c + rep.secretCode.slice(1);
  }
  throw new Error('no other colour');
}

// The colours shown in the holes of the board's rows (drafts included), as a sorted list.
function holeColours(vs) {
  return vs.filter((v) => v.name === 'Pin' && v.path.includes('GuessPin') && v.sprite && v.sprite !== 'EMPTY' &&
                          v.alpha > 0.5).map((v) => v.sprite).sort();
}

// Whether `after` holds every colour of `before` plus each of `added` once more.
function shows(before, after, added) {
  const want = [...before, ...added].sort();
  const rest = [...after];
  for (const c of want) {
    const i = rest.indexOf(c);
    if (i < 0) return false;
    rest.splice(i, 1);
  }
  return true;
}

// A browser player: a page whose account token is read from its own requests.
async function browserPlayer(browser, url) {
  const page = await h.newPage(browser, h.PHONE);
  page.token = null;
  page.on('request', (r) => {
    if (r.method() !== 'POST' || !r.url().includes('/drovikapi/')) return;
    try {
      page.token = JSON.parse(JSON.parse(r.postData()).jsonContents).accountToken;
    } catch (e) { /* not a command */ }
  });
  await h.openGame(page, url);
  return {
    name: 'browser',
    token: () => page.token,
    views: () => h.views(page),
    screen: () => h.screen(page),
    tap: (name) => h.tap(page, name),
    place: (code) => h.putCode(page, code),
    pace: (ms) => h.sleep(ms),
    page,
    close: () => page.close(),
  };
}

// The headless desktop program under automation (virtual clock, paced in real time here).
function desktopPlayer(apiUrl) {
  const child = spawn(h.gameExe, ['--automation', '--server-url', apiUrl, '--data-dir', h.tempDir('pegora-web-mp-')],
                      { stdio: ['pipe', 'pipe', 'ignore'] });
  const lines = readline.createInterface({ input: child.stdout });
  const waiting = [];
  lines.on('line', (l) => { const w = waiting.shift(); if (w) w(JSON.parse(l)); });
  const cmd = (c) => new Promise((resolve) => { waiting.push(resolve); child.stdin.write(JSON.stringify(c) + '\n'); });
  let token = null;
  const player = {
    name: 'desktop',
    cmd,
    token: () => token,
    views: async () => (await cmd({ cmd: 'tree' })).views,
    screen: async () => (await cmd({ cmd: 'screen' })).screen,
    // A press of a person's length (0.15 s) on a view's centre, then `after` seconds of frames.
    press: async (v, after) => {
      const x = v.rect[0] + v.rect[2] / 2, y = v.rect[1] + v.rect[3] / 2;
      await cmd({ cmd: 'touch', phase: 'began', x, y });
      await cmd({ cmd: 'wait', text: '\u0001', seconds: 0.15 });
      await cmd({ cmd: 'touch', phase: 'ended', x, y });
      await cmd({ cmd: 'wait', text: '\u0001', seconds: after });
    },
    tap: async (name) => {
      const v = (await player.views()).find((x) => x.name === name);
      if (!v) throw new Error('desktop: no view ' + name);
      await player.press(v, 0.1);
    },
    place: async (code) => {
      for (const ch of code) {
        const vs = await player.views();
        const pin = vs.find((v) => v.path.includes('AvailablePin') && v.name === 'Pin' && v.sprite === h.COLOURS[ch]);
        if (!pin) throw new Error('desktop: no available pin ' + ch);
        await player.press(pin, 0.35);
      }
    },
    // Real-time frames for a while (a wait for a text no view shows).
    pace: (ms) => cmd({ cmd: 'wait', text: '\u0001', seconds: ms / 1000 }),
    close: async () => { child.stdin.write('{"cmd":"quit"}\n'); await new Promise((r) => child.once('exit', r)); },
    start: async () => {
      await cmd({ cmd: 'advance', seconds: 0.5 });
      token = (await cmd({ cmd: 'prefs' })).prefs.PREF_UNIQUE_DEVICE_ID;
    },
  };
  return player;
}

// Paces every player until the predicate holds.
async function until(players, what, predicate, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    if (await predicate()) return;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await Promise.all(players.map((p) => p.pace(250)));
  }
}

// Both players join a public match, play one round each and the second finds the code.
async function playMatch(a, b, apiUrl) {
  await a.tap('MultiplayerBtn');
  await until([a, b], 'the lobby', async () => (await a.screen()) === 'MultiplayerScene');
  await a.tap('PlayBtn');
  await until([a, b], 'the first player waiting', async () => (await a.screen()) === 'JoiningMatchScene');
  await b.tap('MultiplayerBtn');
  await until([a, b], 'the second lobby', async () => (await b.screen()) === 'MultiplayerScene');
  await b.tap('PlayBtn');
  await until([a, b], 'both on the match screen', async () =>
    (await a.screen()) === 'MatchScene' && (await b.screen()) === 'MatchScene');
  await Promise.all([a.pace(1500), b.pace(1500)]);
  const rep = await report(apiUrl, a.token());
  const [first, second] = rep.currentTurnPlayerNumber === rep.localPlayerNumber ? [a, b] : [b, a];

  // The first player's draft shows on the second player's board, then the round is finished.
  const wrong = wrongGuess(rep);
  let before = holeColours(await second.views());
  await first.place(wrong.slice(0, 2));
  await until([a, b], 'the first draft on the other board', async () =>
    shows(before, holeColours(await second.views()), [...wrong.slice(0, 2)].map((c) => h.COLOURS[c])));
  await first.place(wrong.slice(2));
  await first.tap('FinishBtn');
  await until([a, b], 'the second turn', async () => (await report(apiUrl, second.token())).currentTurnNumber === 2);
  await Promise.all([a.pace(1500), b.pace(1500)]);

  // The second player's draft shows on the first board; the code found wins.
  before = holeColours(await first.views());
  await second.place(rep.secretCode.slice(0, 2));
  await until([a, b], 'the second draft on the other board', async () =>
    shows(before, holeColours(await first.views()), [...rep.secretCode.slice(0, 2)].map((c) => h.COLOURS[c])));
  await second.place(rep.secretCode.slice(2));
  await second.tap('FinishBtn');
  await until([a, b], 'both end panels', async () =>
    (await a.views()).some((v) => v.name === 'RematchBtn') && (await b.views()).some((v) => v.name === 'RematchBtn'));
  const title = async (p) => ((await p.views()).find((v) => v.name === 'EndTitleLbl') || {}).text;
  const winner = await title(second), loser = await title(first);
  if (loser !== 'Opponent Won') throw new Error(first.name + ' (no code) sees ' + JSON.stringify(loser));
  if (!winner || winner === 'Opponent Won') throw new Error(second.name + ' (found the code) sees ' + JSON.stringify(winner));
}

async function main() {
  const server = await h.startServer(['--turn-seconds', '45']);
  const apiUrl = server.url + 'drovikapi/PegoraAPI';
  const browser = await h.launchBrowser();
  try {
    await h.run([
      ['two browser pages paired in a match: each sees the other\'s pins, the finder of the code wins', async () => {
        const a = await browserPlayer(browser, server.url);
        const b = await browserPlayer(browser, server.url);
        try {
          await playMatch(a, b, apiUrl);
        } finally {
          await a.close();
          await b.close();
        }
      }],
      ['a browser page against the headless desktop program: the same', async () => {
        const a = await browserPlayer(browser, server.url);
        const b = desktopPlayer(apiUrl);
        try {
          await b.start();
          await playMatch(a, b, apiUrl);
        } finally {
          await a.close();
          await b.close();
        }
      }],
    ]);
  } finally {
    await browser.close();
    await server.stop();
  }
}

main().catch((e) => { console.error(e); process.exitCode = 1; });
