#!/usr/bin/env python3
"""Headless tour of every screen, saved as PNGs, and a pixel comparison of two tours.

    scripts/screen-tour.py shoot [--build build] [--out DIR]   # PNGs of every screen and state
    scripts/screen-tour.py menus [--build build] [--out DIR]   # the README's menu and page shots
    scripts/screen-tour.py compare DIR_A DIR_B                 # exit 1 when any image differs

The tour drives `pegora --automation` (virtual clock, software renderer) through the main menu,
the how-to-play pages, board selection on every level, the match screen (first-time dialog, pins
placed, a finished round, a toast, a pin held in a drag, help dialog, the end sequence, the end
panel, review mode, the next board), the board grid with a finished board, a match resumed from
its stored rounds, and the board generator screen, in English, Spanish and Portuguese. Screenshots
are taken only at moments that do not depend on the random colours of the new-game animation.
"""
import argparse
import json
import os
import struct
import subprocess
import sys
import tempfile
import zlib


class Game:
    """One headless run, driven one command at a time."""

    def __init__(self, exe, lang, data, extra=()):
        self.p = subprocess.Popen([exe, "--automation", "--lang", lang, "--data-dir", data, *extra],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True)

    def cmd(self, **c):
        self.p.stdin.write(json.dumps(c) + "\n")
        self.p.stdin.flush()
        line = self.p.stdout.readline()
        if not line:
            raise RuntimeError("the game ended during %r" % c)
        answer = json.loads(line)
        if not answer.get("ok"):
            raise RuntimeError("%r failed: %s" % (c, answer.get("error")))
        return answer

    def advance(self, s):
        return self.cmd(cmd="advance", seconds=s)

    def tap(self, name):
        return self.cmd(cmd="tap", name=name)

    def views(self):
        return self.cmd(cmd="tree")["views"]

    def centre(self, v):
        x, y, w, h = v["rect"]
        return x + w / 2, y + h / 2

    def tap_at(self, x, y, hold=0.1):
        self.cmd(cmd="touch", phase="began", x=x, y=y)
        self.advance(hold)
        self.cmd(cmd="touch", phase="ended", x=x, y=y)

    def available_pin(self, colour):
        """The available pin whose pin sprite is colour (its parent view of the pin image)."""
        vs = self.views()
        for i, v in enumerate(vs):
            if v["name"] == "AvailablePin":
                # children follow: PinHole, Pin
                for c in vs[i + 1:i + 3]:
                    if c["name"] == "Pin" and c["sprite"] == colour:
                        return v
        raise RuntimeError("no available pin " + colour)

    def tap_colour(self, colour):
        self.tap_at(*self.centre(self.available_pin(colour)))
        self.advance(0.6)

    def interactable(self, name):
        for v in self.views():
            if v["name"] == name:
                return v["interactable"]
        return False

    def howto_pages(self, shoot_page):
        """From the first how-to-play page, shoot_page(n) for every page, turning with NextPageBtn
        while it reacts: the page count is the screen's own."""
        page = 1
        shoot_page(page)
        while self.interactable("NextPageBtn"):
            self.tap("NextPageBtn")
            self.advance(0.3)
            page += 1
            shoot_page(page)

    def shot(self, path):
        self.cmd(cmd="screenshot", path=path)

    def quit(self):
        try:
            self.cmd(cmd="quit")
        except RuntimeError:
            pass
        self.p.wait(timeout=30)


COLOURS = {c: n for c, n in zip("ABCDEFGHIJ", ["RED", "BLUE", "GREEN", "YELLOW", "ORANGE", "BROWN", "PINK",
                                               "PURPLE", "WHITE", "BLACK"])}


def board_code(exe, diff, board):
    out = subprocess.run([exe, "show", "--diff", diff, "--board", str(board)], capture_output=True, text=True,
                         check=True).stdout
    for line in out.splitlines():
        if line.startswith("code:"):
            return line.split()[1]
    raise RuntimeError("no code for %s %d" % (diff, board))


def tour(exe, lang, out):
    data = tempfile.mkdtemp(prefix="pegora-tour-")
    g = Game(exe, lang, data)
    n = [0]

    def shot(name):
        n[0] += 1
        g.shot(os.path.join(out, "%s_%02d_%s.png" % (lang, n[0], name)))

    g.advance(0.5)
    shot("menu")
    g.tap("HowToPlayBtn")
    g.advance(0.5)
    g.howto_pages(lambda page: shot("howto%d" % page))
    g.cmd(cmd="key", key="back", down=True)
    g.advance(0.2)
    g.cmd(cmd="key", key="back", down=False)
    g.advance(0.5)
    shot("menu_back")
    for diff in ("Easy", "Hard", "Insane"):
        g.tap(diff + "Btn")
        g.advance(0.5)
        shot("select_" + diff.lower())
        g.tap("BackBtn")
        g.advance(0.5)
    g.tap("MultiplayerBtn")
    g.advance(0.5)
    shot("multiplayer")
    g.advance(3)
    if g.cmd(cmd="screen")["screen"] != "MenuScene":
        g.cmd(cmd="key", key="back", down=True)
        g.advance(0.2)
        g.cmd(cmd="key", key="back", down=False)
        g.advance(0.5)

    # MEDIUM board 1: first-time dialog, a wrong round, a toast, a held pin, help, the win.
    g.tap("MediumBtn")
    g.advance(0.5)
    shot("select_medium")
    g.tap("NextPageBtn")
    g.advance(0.5)
    shot("select_medium_p2")
    g.tap("PrevPageBtn")
    g.advance(0.5)
    g.tap("Toast1")
    g.advance(3)
    shot("match_dialog")
    g.tap("oneBtn")
    g.advance(1)
    shot("match_open")
    code = board_code(exe, "MEDIUM", 1)
    g.tap_colour("BLUE")
    shot("match_one_pin")
    g.tap("FinishBtn")
    g.advance(0.8)  # the toast's text shows once its plate has faded in
    shot("match_toast")
    g.advance(2.5)
    for c in ("BLUE", "GREEN", "YELLOW"):
        g.tap_colour(c)
    g.tap("FinishBtn")
    g.advance(2)
    shot("match_round_done")
    # A pin held over the open round.
    src = g.available_pin("ORANGE")
    x, y = g.centre(src)
    holes = [v for v in g.views() if v["name"] == "GuessPin"]
    hx, hy = g.centre(holes[0]) if holes else (x, y - 300)
    g.cmd(cmd="touch", phase="began", x=x, y=y)
    g.advance(0.5)
    for i in range(1, 7):
        g.cmd(cmd="touch", phase="moved", x=x + (hx - x) * i / 6, y=y + (hy - y) * i / 6)
    g.advance(0.5)
    shot("match_drag")
    g.cmd(cmd="touch", phase="ended", x=hx, y=hy)
    g.advance(1)
    shot("match_dropped")
    g.tap("HelpBtn")
    g.advance(0.5)
    shot("match_help")
    g.tap("oneBtn")
    g.advance(1)
    # Clear the open round (the first row of the list), then the winning guess.
    for _ in range(8):
        vs = g.views()
        rows = [i for i, v in enumerate(vs) if v["name"] == "RoundRow"]
        end = rows[1] if len(rows) > 1 else len(vs)
        full = None
        for i in range(rows[0], end):
            v = vs[i]
            if v["name"] == "GuessPin" and vs[i + 2]["name"] == "Pin" and vs[i + 2]["sprite"] != "EMPTY":
                full = v
                break
        if not full:
            break
        g.tap_at(*g.centre(full))
        g.advance(0.8)
    g.advance(1.2)
    for ch in code:
        g.tap_colour(COLOURS[ch])
    g.tap("FinishBtn")
    g.advance(0.5)
    shot("match_win_cover")
    g.advance(1.2)
    shot("match_win_trophy")
    g.advance(2.5)
    shot("match_end_panel")
    g.tap("ReviewBtn")
    g.advance(0.5)
    shot("match_review")
    g.tap("BackBtn")
    g.advance(1)
    shot("select_finished")
    # Board 2: one round, leave, resume.
    g.tap("Toast2")
    g.advance(3)
    code2 = board_code(exe, "MEDIUM", 2)
    wrong = [c for c in "BCDEFGH" if c not in code2][:1] * 4 or list("BBBB")
    for ch in wrong:
        g.tap_colour(COLOURS[ch])
    g.tap("FinishBtn")
    g.advance(2)
    g.tap("BackBtn")
    g.advance(1)
    shot("select_in_progress")
    g.tap("Toast2")
    g.advance(3)
    shot("match_resumed")
    for ch in code2:
        g.tap_colour(COLOURS[ch])
    g.tap("FinishBtn")
    g.advance(5)
    shot("match_end_panel2")
    g.tap("NextBoardBtn")
    g.advance(3)
    shot("match_next_board")
    g.quit()

    # EASY board 1: help opens the how-to-play pages.
    data2 = tempfile.mkdtemp(prefix="pegora-tour-")
    g = Game(exe, lang, data2)
    g.advance(0.5)
    g.tap("EasyBtn")
    g.advance(0.5)
    g.tap("Toast1")
    g.advance(3)
    shot("match_easy")
    g.tap("HelpBtn")
    g.advance(1)
    shot("howto_from_match")
    g.quit()

    g = Game(exe, lang, tempfile.mkdtemp(prefix="pegora-tour-"), ["--generator"])
    g.advance(0.5)
    shot("generator")
    g.quit()


def menus(exe, lang, out):
    """The main menu and every how-to-play page, named as the README shows them."""
    g = Game(exe, lang, tempfile.mkdtemp(prefix="pegora-menus-"))
    g.advance(0.5)
    g.shot(os.path.join(out, "menu_%s.png" % lang))
    g.tap("HowToPlayBtn")
    g.advance(0.5)
    g.howto_pages(lambda page: g.shot(os.path.join(out, "howto%d_%s.png" % (page, lang))))
    g.quit()


# ---- PNG comparison (8-bit RGB/RGBA, no interlace: what the renderer writes) ----

def png_pixels(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    pos, idat, w, h, ctype = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    bpp = {2: 3, 6: 4}[ctype]
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        ft = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ft == 1:
                line[i] = (line[i] + a) & 255
            elif ft == 2:
                line[i] = (line[i] + b) & 255
            elif ft == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ft == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pr = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pr) & 255
        rows.append(bytes(line))
        prev = line
    return w, h, bpp, rows


def compare(a, b):
    names = sorted(set(os.listdir(a)) | set(os.listdir(b)))
    bad = 0
    for n in names:
        pa, pb = os.path.join(a, n), os.path.join(b, n)
        if not (os.path.exists(pa) and os.path.exists(pb)):
            print("MISSING  " + n)
            bad += 1
            continue
        with open(pa, "rb") as fa, open(pb, "rb") as fb:
            if fa.read() == fb.read():
                continue
        wa, ha, bppa, ra = png_pixels(pa)
        wb, hb, bppb, rb = png_pixels(pb)
        if (wa, ha, bppa) != (wb, hb, bppb):
            print("SIZE     %s %dx%d vs %dx%d" % (n, wa, ha, wb, hb))
            bad += 1
            continue
        diff = sum(1 for y in range(ha) for x in range(wa)
                   if ra[y][x * bppa:(x + 1) * bppa] != rb[y][x * bppa:(x + 1) * bppa])
        if diff:
            print("DIFFER   %s: %d pixels" % (n, diff))
            bad += 1
    print("%d images, %d differ" % (len(names), bad))
    return 1 if bad else 0


def main():
    ap = argparse.ArgumentParser()
    sub = ap.add_subparsers(dest="what", required=True)
    s = sub.add_parser("shoot")
    s.add_argument("--build", default="build")
    s.add_argument("--out", default="screen-tour")
    s.add_argument("--lang", action="append")
    m = sub.add_parser("menus")
    m.add_argument("--build", default="build")
    m.add_argument("--out", default="docs/screenshots")
    c = sub.add_parser("compare")
    c.add_argument("a")
    c.add_argument("b")
    args = ap.parse_args()
    if args.what == "compare":
        return compare(args.a, args.b)
    exe = os.path.join(args.build, "src", "app", "pegora")
    os.makedirs(args.out, exist_ok=True)
    if args.what == "menus":
        for lang in ("en", "es", "pt"):
            menus(exe, lang, args.out)
        print("screenshots written to " + args.out)
        return 0
    for lang in args.lang or ["en", "es", "pt"]:
        tour(exe, lang, args.out)
    print("screens written to " + args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
