#!/usr/bin/env python3
"""Screenshots of a two-player match, played by two headless games against a local pegora-server.

    scripts/multiplayer-screenshots.py [--build build] [--out docs/screenshots]

For English, Spanish and Portuguese: the lobby with the private block open and a code typed, the
joining screen, the match on the turn of each player (the opponent's draft showing on the other
screen), the winner's and the loser's end panels, and the dialog shown when the opponent leaves.
Files: mp_lobby_<lang>.png, mp_joining_<lang>.png, mp_your_turn_<lang>.png,
mp_opponent_turn_<lang>.png, mp_end_win_<lang>.png, mp_end_lost_<lang>.png, mp_opponent_left_<lang>.png.
The server is started on a free loopback port and stopped at the end.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import urllib.request


class Game:
    """One headless game, driven one command at a time."""

    def __init__(self, exe, lang, data, url):
        self.p = subprocess.Popen([exe, "--automation", "--lang", lang, "--data-dir", data, "--server-url", url,
                                   "--size", "540x960"],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

    def send(self, **c):
        self.p.stdin.write(json.dumps(c) + "\n")
        self.p.stdin.flush()

    def receive(self):
        line = self.p.stdout.readline()
        if not line:
            raise RuntimeError("the game ended")
        return json.loads(line)

    def cmd(self, **c):
        self.send(**c)
        answer = self.receive()
        if not answer.get("ok"):
            raise RuntimeError("%r failed: %r" % (c, answer))
        return answer

    def tap(self, name):
        self.cmd(cmd="tap", name=name)

    def wait_screen(self, screen, seconds=20):
        self.cmd(cmd="wait", screen=screen, seconds=seconds)

    def tree(self):
        return self.cmd(cmd="tree")["views"]

    def has(self, name):
        return any(v["name"] == name for v in self.tree())

    def token(self):
        return self.cmd(cmd="prefs")["prefs"]["PREF_UNIQUE_DEVICE_ID"]

    def place(self, guess):
        """Taps the available pins of the guess's colours in order."""
        sprites = dict(zip("ABCDEFGH", ["RED", "BLUE", "GREEN", "YELLOW", "ORANGE", "BROWN", "PINK", "PURPLE"]))
        centre = {}
        for v in self.tree():
            if "AvailablePin[" in v["path"] and v["name"] == "Pin" and v["sprite"]:
                x, y, w, h = v["rect"]
                centre[v["sprite"]] = (x + w / 2, y + h / 2)
        for c in guess:
            x, y = centre[sprites[c]]
            self.cmd(cmd="touch", phase="began", x=x, y=y)
            self.cmd(cmd="advance", seconds=0.1)
            self.cmd(cmd="touch", phase="ended", x=x, y=y)
            self.cmd(cmd="advance", seconds=0.25)

    def shot(self, path):
        self.cmd(cmd="screenshot", path=path)

    def quit(self):
        self.send(cmd="quit")
        self.p.wait(10)


def pace(games, seconds):
    """Runs real-time frames on every game at once (a wait for a text no view shows)."""
    for g in games:
        g.send(cmd="wait", text="\x01", seconds=seconds)
    for g in games:
        g.receive()


def until(games, predicate, seconds=20):
    for _ in range(int(seconds / 0.5)):
        if predicate():
            return
        pace(games, 0.5)
    raise RuntimeError("timed out")


def report(url, token):
    params = json.dumps({"clientVersion": 101, "accountToken": token}, separators=(",", ":"))
    body = json.dumps({"cmdName": "CmdPegoraCheckOngoingMatchStatus", "cmdVersion": 1, "jsonContents": params},
                      separators=(",", ":")).encode()
    req = urllib.request.Request(url, data=body, headers={"Content-Type": "application/json"})
    header = json.loads(urllib.request.urlopen(req, timeout=5).read())
    return json.loads(header["contentsJSON"])


def wrong(rep):
    """The code with its first colour changed to another one of the palette."""
    for i in range(1, 8):
        ordinal = rep["availablePinsShift"] + i
        if ordinal > 8:
            ordinal -= 8
        c = chr(ord("A") + ordinal - 1)
        if c != rep["secretCode"][0]:
            return c + rep["secretCode"][1:]
    raise RuntimeError("no other colour")


def tour(exe, url, lang, out, tmp):
    a = Game(exe, lang, os.path.join(tmp, lang + "_a"), url)
    b = Game(exe, lang, os.path.join(tmp, lang + "_b"), url)
    try:
        for g in (a, b):
            g.cmd(cmd="advance", seconds=0.5)
        # Lobby with the private block open and the code typed; then the joining screen.
        a.tap("MultiplayerBtn")
        a.tap("PrivateCheck")
        a.cmd(cmd="advance", seconds=0.5)
        a.cmd(cmd="type", name="PrivateCodeField", text="4321")
        a.cmd(cmd="advance", seconds=0.6)  # the field's caret and editing end
        a.shot(os.path.join(out, "mp_lobby_%s.png" % lang))
        a.tap("PlayBtn")
        a.wait_screen("JoiningMatchScene")
        pace((a,), 3.2)
        a.shot(os.path.join(out, "mp_joining_%s.png" % lang))
        b.tap("MultiplayerBtn")
        b.tap("PrivateCheck")
        b.cmd(cmd="advance", seconds=0.5)
        b.cmd(cmd="type", name="PrivateCodeField", text="4321")
        b.tap("PlayBtn")
        for g in (a, b):
            g.send(cmd="wait", screen="MatchScene", seconds=20)
        for g in (a, b):
            g.receive()
        pace((a, b), 1.5)
        rep = report(url, a.token())
        first, second = (a, b) if rep["currentTurnPlayerNumber"] == rep["localPlayerNumber"] else (b, a)
        # One finished round, then the second player's turn with a half-placed draft.
        first.place(wrong(rep))
        first.tap("FinishBtn")
        until((a, b), lambda: report(url, second.token())["currentTurnNumber"] == 2)
        pace((a, b), 1.5)
        second.place(rep["secretCode"][:2])
        pace((a, b), 2.2)
        second.shot(os.path.join(out, "mp_your_turn_%s.png" % lang))
        first.shot(os.path.join(out, "mp_opponent_turn_%s.png" % lang))
        # The second player finds the code: both end panels once their fade is over.
        second.place(rep["secretCode"][2:])
        second.tap("FinishBtn")
        until((a, b), lambda: a.has("RematchBtn") and b.has("RematchBtn"))
        pace((a, b), 1.5)
        second.shot(os.path.join(out, "mp_end_win_%s.png" % lang))
        first.shot(os.path.join(out, "mp_end_lost_%s.png" % lang))
        # Rematch, and one player leaves: the other is asked whether to go on alone.
        first.tap("RematchBtn")
        first.wait_screen("JoiningMatchScene")
        second.tap("RematchBtn")
        for g in (a, b):
            g.send(cmd="wait", screen="MatchScene", seconds=20)
        for g in (a, b):
            g.receive()
        pace((a, b), 1.5)
        second.tap("BackBtn")
        until((a, b), lambda: first.has("positiveBtn"))
        pace((first,), 0.8)
        first.shot(os.path.join(out, "mp_opponent_left_%s.png" % lang))
    finally:
        for g in (a, b):
            try:
                g.quit()
            except Exception:
                g.p.kill()


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default="build")
    ap.add_argument("--out", default="docs/screenshots")
    args = ap.parse_args()
    exe = os.path.join(args.build, "src/app/pegora")
    server_exe = os.path.join(args.build, "server/pegora-server")
    os.makedirs(args.out, exist_ok=True)
    server = subprocess.Popen([server_exe, "--listen", "127.0.0.1:0", "--turn-seconds", "45", "--log-level", "warn"],
                              stdout=subprocess.PIPE, text=True)
    try:
        port = int(server.stdout.readline().strip().rsplit(":", 1)[1])
        url = "http://127.0.0.1:%d/drovikapi/PegoraAPI" % port
        with tempfile.TemporaryDirectory() as tmp:
            for lang in ("en", "es", "pt"):
                tour(exe, url, lang, args.out, tmp)
    finally:
        server.terminate()
        server.wait(10)
    return 0


if __name__ == "__main__":
    sys.exit(main())
