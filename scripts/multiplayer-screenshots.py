#!/usr/bin/env python3
"""Screenshots of a two-player match, played by two headless games against a local pegora-server.

    scripts/multiplayer-screenshots.py [--build build] [--out docs/screenshots] [--size 540x960]

For English, Spanish and Portuguese: the lobby with the private block open and a code typed, the
lobby with its toast over the open and the closed private block, the joining screen, the match on
the turn of each player (the opponent's draft showing on the other screen), the winner's and the
loser's end panels, the dialog shown when the opponent leaves, and the last round of a drawn match.
Files: mp_lobby_<lang>.png, mp_lobby_toast_open_<lang>.png, mp_lobby_toast_closed_<lang>.png,
mp_joining_<lang>.png, mp_your_turn_<lang>.png, mp_opponent_turn_<lang>.png, mp_end_win_<lang>.png,
mp_end_lost_<lang>.png, mp_opponent_left_<lang>.png, mp_draw_<lang>.png; with a --size other than
540x960 each name ends in _<w>x<h> before .png. The servers (one for the matches, one that ends a
match in a draw after two turns) are started on free loopback ports and stopped at the end.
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

    def __init__(self, exe, lang, data, url, size="540x960"):
        self.p = subprocess.Popen([exe, "--automation", "--lang", lang, "--data-dir", data, "--server-url", url,
                                   "--size", size],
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


def start_server(server_exe, *extra):
    """A pegora-server on a free loopback port: the process and its URL."""
    server = subprocess.Popen([server_exe, "--listen", "127.0.0.1:0", "--log-level", "warn", *extra],
                              stdout=subprocess.PIPE, text=True)
    port = int(server.stdout.readline().strip().rsplit(":", 1)[1])
    return server, "http://127.0.0.1:%d/drovikapi/PegoraAPI" % port


def quit_all(games):
    """Ends every game, killing one that does not quit."""
    for g in games:
        try:
            g.quit()
        except Exception:
            g.p.kill()


def wait_match(games):
    """Runs real-time frames on every game at once until each shows the match screen."""
    for g in games:
        g.send(cmd="wait", screen="MatchScene", seconds=20)
    for g in games:
        g.receive()


def pair(a, b):
    """Both players join publicly and reach the match screen: (the one on turn, the other, report)."""
    for g in (a, b):
        g.tap("MultiplayerBtn")
        g.tap("PlayBtn")
        g.wait_screen("JoiningMatchScene")
    wait_match((a, b))
    pace((a, b), 1.5)
    url = a.url
    rep = report(url, a.token())
    first, second = (a, b) if rep["currentTurnPlayerNumber"] == rep["localPlayerNumber"] else (b, a)
    return first, second, rep


def draw_tour(exe, url, lang, out, tmp, size, suffix):
    """Two wrong guesses on a server that calls a draw after two turns: the board with the last
    round finished, as shown with the draw toast before the lobby opens."""
    a = Game(exe, lang, os.path.join(tmp, lang + "_draw_a"), url, size)
    b = Game(exe, lang, os.path.join(tmp, lang + "_draw_b"), url, size)
    a.url = url
    try:
        for g in (a, b):
            g.cmd(cmd="advance", seconds=0.5)
        first, second, rep = pair(a, b)
        first.place(wrong(rep))
        first.tap("FinishBtn")
        until((a, b), lambda: report(url, second.token())["currentTurnNumber"] == 2)
        pace((a, b), 1.5)
        second.place(rep["secretCode"][1:] + rep["secretCode"][0]
                     if rep["secretCode"][1:] + rep["secretCode"][0] != rep["secretCode"] else wrong(rep))
        second.tap("FinishBtn")
        second.send(cmd="wait", text=TOAST_DRAW[lang], seconds=8)
        second.receive()
        pace((second,), 0.9)  # the hint pins have flown into the last row
        second.shot(os.path.join(out, "mp_draw_%s%s.png" % (lang, suffix)))
    finally:
        quit_all((a, b))


# The draw toast in each language, waited for before the draw's shot.
TOAST_DRAW = {"en": "Match ended with a draw result!", "es": "El partido terminó en empate!",
              "pt": "A partida terminou empatada!"}


# The toast of a request the server did not answer.
SERVER_ERROR = {"en": "There was an error connecting to the server.", "es": "Hubo un error al conectarse al servidor.",
                "pt": "Ocorreu um erro ao conectar-se ao servidor."}


def tour(exe, url, lang, out, tmp, size="540x960", suffix=""):
    a = Game(exe, lang, os.path.join(tmp, lang + "_a"), url, size)
    b = Game(exe, lang, os.path.join(tmp, lang + "_b"), url, size)
    try:
        for g in (a, b):
            g.cmd(cmd="advance", seconds=0.5)
        # The lobby's toast over the closed private block: PLAY on a game whose server is down.
        down = Game(exe, lang, os.path.join(tmp, lang + "_down"), "http://127.0.0.1:9/drovikapi/PegoraAPI", size)
        try:
            down.cmd(cmd="advance", seconds=0.5)
            down.tap("MultiplayerBtn")
            down.tap("PlayBtn")
            down.send(cmd="wait", text=SERVER_ERROR[lang], seconds=20)
            down.receive()
            down.cmd(cmd="advance", seconds=0.5)
            down.shot(os.path.join(out, "mp_lobby_toast_closed_%s%s.png" % (lang, suffix)))
        finally:
            down.quit()
        a.tap("MultiplayerBtn")
        # The private block open with a code too short: the minimum-size toast.
        a.tap("PrivateCheck")
        a.cmd(cmd="advance", seconds=0.5)
        a.cmd(cmd="type", name="PrivateCodeField", text="12")
        a.cmd(cmd="advance", seconds=0.6)
        a.tap("PlayBtn")
        a.cmd(cmd="advance", seconds=0.8)  # the plate has faded in and shows its text
        a.shot(os.path.join(out, "mp_lobby_toast_open_%s%s.png" % (lang, suffix)))
        a.cmd(cmd="advance", seconds=3.0)
        # Lobby with the private block open and the code typed; then the joining screen.
        a.cmd(cmd="type", name="PrivateCodeField", text="34")  # the field then reads 1234
        a.cmd(cmd="advance", seconds=0.6)  # the field's caret and editing end
        a.shot(os.path.join(out, "mp_lobby_%s%s.png" % (lang, suffix)))
        a.tap("PlayBtn")
        a.wait_screen("JoiningMatchScene")
        pace((a,), 3.2)
        a.shot(os.path.join(out, "mp_joining_%s%s.png" % (lang, suffix)))
        b.tap("MultiplayerBtn")
        b.tap("PrivateCheck")
        b.cmd(cmd="advance", seconds=0.5)
        b.cmd(cmd="type", name="PrivateCodeField", text="1234")
        b.tap("PlayBtn")
        wait_match((a, b))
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
        second.shot(os.path.join(out, "mp_your_turn_%s%s.png" % (lang, suffix)))
        first.shot(os.path.join(out, "mp_opponent_turn_%s%s.png" % (lang, suffix)))
        # The second player finds the code: both end panels once their fade is over.
        second.place(rep["secretCode"][2:])
        second.tap("FinishBtn")
        until((a, b), lambda: a.has("RematchBtn") and b.has("RematchBtn"))
        pace((a, b), 1.5)
        second.shot(os.path.join(out, "mp_end_win_%s%s.png" % (lang, suffix)))
        first.shot(os.path.join(out, "mp_end_lost_%s%s.png" % (lang, suffix)))
        # Rematch, and one player leaves: the other is asked whether to go on alone.
        first.tap("RematchBtn")
        first.wait_screen("JoiningMatchScene")
        second.tap("RematchBtn")
        wait_match((a, b))
        pace((a, b), 1.5)
        second.tap("BackBtn")
        until((a, b), lambda: first.has("positiveBtn"))
        pace((first,), 0.8)
        first.shot(os.path.join(out, "mp_opponent_left_%s%s.png" % (lang, suffix)))
    finally:
        quit_all((a, b))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default="build")
    ap.add_argument("--out", default="docs/screenshots")
    ap.add_argument("--size", default="540x960", help="window size, WxH")
    args = ap.parse_args()
    suffix = "" if args.size == "540x960" else "_" + args.size
    exe = os.path.join(args.build, "src/app/pegora")
    server_exe = os.path.join(args.build, "server/pegora-server")
    os.makedirs(args.out, exist_ok=True)
    server, url = start_server(server_exe, "--turn-seconds", "45")
    draw_server, draw_url = start_server(server_exe, "--turn-seconds", "45", "--max-turns", "2")
    try:
        with tempfile.TemporaryDirectory() as tmp:
            for lang in ("en", "es", "pt"):
                tour(exe, url, lang, args.out, tmp, args.size, suffix)
                draw_tour(exe, draw_url, lang, args.out, tmp, args.size, suffix)
    finally:
        for s in (server, draw_server):
            s.terminate()
            s.wait(10)
    return 0


if __name__ == "__main__":
    sys.exit(main())
