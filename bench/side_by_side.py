#!/usr/bin/env python3
"""Side-by-side CPU benchmark of Pegora against a bare SDL2 program and two desktop code-breaking games.

Run by bench/side_by_side.sh, which builds the programs and starts a private Xvfb (DISPLAY set).
Each scenario runs every program afresh, in a rotating order per round (paired runs), and reports
the median of the rounds:
  drag    the pointer held down on a pin/peg and moved 100 times a second (XTest)
  alone   Pegora's match screen left alone (its clock runs)
  idle    each program's first screen left alone: CPU and wake-ups (context switches) a second
  startup time from launch to the first drawn frame, and from it to the process end (exit),
          Pegora's --startup-probe against the bare SDL2 program
  close   the user's close: the window manager's close message (WM_DELETE_WINDOW) sent to each
          program's first screen (and Pegora's match screen), to the process gone
  Pegora alone, each left at rest: the lobby, the joining screen (a server that has no other player),
          a two-player match (two games against one local pegora-server, both measured: one on its
          turn, one waiting), the main menu after a sound (SDL's own audio driver, no dummy), and a
          board of 200 rounds (dragged, and left alone, against boards of 40 rounds and of one round
          in the same rounds; CPU from the scheduler's nanosecond counters)
Targets come from the performance goals; the exit status is 1 when one is missed.
"""
import argparse
import ctypes
import itertools
import json
import math
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib

HZ = os.sysconf("SC_CLK_TCK")


class XTest:
    """The pointer, moved and pressed through the XTest extension."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.dpy = self.x11.XOpenDisplay(None)
        if not self.dpy:
            sys.exit("side_by_side: cannot open the X display " + os.environ.get("DISPLAY", "(unset)"))

    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.dpy, -1, int(x), int(y), 0)
        self.x11.XFlush(self.dpy)

    def button(self, down):
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 1 if down else 0, 0)
        self.x11.XFlush(self.dpy)

    def close_window(self, window):
        """Sends WM_DELETE_WINDOW to a window, as a window manager does when its close box is hit."""
        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                        ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 16)]
        intern = self.x11.XInternAtom
        intern.restype = ctypes.c_ulong
        intern.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        protocols, delete = intern(self.dpy, b"WM_PROTOCOLS", 0), intern(self.dpy, b"WM_DELETE_WINDOW", 0)
        ev = ClientMessage(type=33, send_event=1, display=self.dpy, window=window, message_type=protocols, format=32)
        ev.data[0], ev.data[1] = delete, 0
        self.x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        self.x11.XSendEvent(self.dpy, window, 0, 0, ctypes.byref(ev))
        self.x11.XFlush(self.dpy)

    def click(self, x, y):
        self.move(x, y)
        time.sleep(0.05)
        self.button(True)
        time.sleep(0.15)  # a click lasts a few frames, as a finger's tap does
        self.button(False)


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / HZ


class ThreadCpu(dict):
    """CPU seconds by thread id; a later snapshot minus an earlier one is the time spent between
    them by the threads alive at the later one (a thread that ended meanwhile, such as the audio
    device's after its 3 silent seconds, drops out instead of making the difference negative)."""

    def __sub__(self, earlier):
        return sum(v - earlier.get(tid, 0.0) for tid, v in self.items())


def cpu_seconds_fine(pid):
    """CPU time of the process's threads from the scheduler's nanosecond counters: /proc's clock
    ticks (10 ms) are too coarse for a few seconds of well under 1% of a core."""
    out = ThreadCpu()
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                out[tid] = int(f.read().split()[0]) / 1e9
        except (OSError, ValueError, IndexError):
            pass
    return out


def switches(pid):
    """Context switches of every thread, by thread id (voluntary + involuntary)."""
    out = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                n = 0
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        n += int(line.split()[1])
                out[tid] = n
        except OSError:
            pass
    return out


def wakeups(before, after):
    return sum(n - before.get(tid, 0) for tid, n in after.items())


def window_origin(pid, timeout=10.0):
    """Top-left corner and size of the program's largest window, found with xdotool, and its id."""
    end = time.time() + timeout
    while time.time() < end:
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], capture_output=True, text=True).stdout.split()
        best = None
        for wid in ids:
            geo = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], capture_output=True, text=True).stdout
            v = dict(line.split("=", 1) for line in geo.split() if "=" in line)
            w, h = int(v.get("WIDTH", 0)), int(v.get("HEIGHT", 0))
            if w * h > 400 and (best is None or w * h > best[2] * best[3]):
                best = (int(v.get("X", 0)), int(v.get("Y", 0)), w, h, int(wid))
        if best:
            return best
        time.sleep(0.2)
    raise RuntimeError(f"no window of process {pid}")


class Program:
    """One program of the comparison: how to start it, where its draggable pin is."""

    def __init__(self, name, argv, env=None, prepare=None, pin=(0, 0), target=(0, 0), settle=2.0):
        self.name, self.argv, self.env = name, argv, env or {}
        self.prepare, self.pin, self.target, self.settle = prepare, pin, target, settle

    def start(self, xt):
        env = dict(os.environ, **self.env)
        self.proc = subprocess.Popen(self.argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(self.settle)
        self.origin = window_origin(self.proc.pid)
        if self.prepare:
            self.prepare(self, xt)
        return self.proc.pid

    def at(self, p):
        return self.origin[0] + p[0], self.origin[1] + p[1]

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def measure(prog, xt, seconds, drag, cpu=cpu_seconds):
    pid = prog.start(xt)
    try:
        if drag:
            a, b = prog.at(prog.pin), prog.at(prog.target)
            xt.move(*a)
            time.sleep(0.1)
            xt.button(True)
            time.sleep(0.6)  # held until the drag has begun
        c0, s0, t0 = cpu(pid), switches(pid), time.monotonic()
        if drag:
            # Back and forth between the pin and the target, one move every 10 ms.
            step, n = 0.01, 0
            while time.monotonic() - t0 < seconds:
                n += 1
                f = 0.5 - 0.5 * math.cos(n * step * math.pi)  # 2 s per round trip
                xt.move(a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f)
                time.sleep(max(0.0, t0 + n * step - time.monotonic()))
        else:
            time.sleep(seconds)
        c1, s1, t1 = cpu(pid), switches(pid), time.monotonic()
        if drag:
            xt.button(False)
        return 100.0 * (c1 - c0) / (t1 - t0), wakeups(s0, s1) / (t1 - t0)
    finally:
        prog.stop()


def measure_rest(progs, xt, seconds, settle=0.0):
    """Starts the programs in order (each prepared), lets them settle, measures them together."""
    pids = []
    try:
        for prog in progs:
            pids.append(prog.start(xt))
        time.sleep(settle)
        before = [(cpu_seconds(p), switches(p)) for p in pids]
        t0 = time.monotonic()
        time.sleep(seconds)
        t1 = time.monotonic()
        return [(100.0 * (cpu_seconds(p) - c0) / (t1 - t0), wakeups(s0, switches(p)) / (t1 - t0))
                for p, (c0, s0) in zip(pids, before)]
    finally:
        for prog in progs:
            if getattr(prog, "proc", None) and prog.proc.poll() is None:
                prog.stop()


def close_time(prog, xt):
    """ms from the window manager's close message to the process gone."""
    prog.start(xt)
    time.sleep(4.0)  # past the release of the audio device (3 s after the last sound), which blocks
    t0 = time.monotonic()
    xt.close_window(prog.origin[4])
    try:
        prog.proc.wait(10)
    except subprocess.TimeoutExpired:
        prog.stop()
        return float("nan")
    return 1000 * (time.monotonic() - t0)


def startup(argv, env=None):
    """(ms from launch to the first drawn frame, ms from it to the process end)."""
    t0 = time.monotonic()
    p = subprocess.Popen(argv, env=dict(os.environ, **(env or {})), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    out = p.stdout.read()
    p.wait()
    t2 = time.monotonic()
    for line in out.splitlines():
        if "monotonic" in line:
            t1 = float(line.rsplit("monotonic", 1)[1].split()[0])
            return 1000 * (t1 - t0), 1000 * (t2 - t1)
    raise RuntimeError("no first-frame line from " + argv[0] + ": " + out)


# EASY board 1, as the match screen's keys name its palette (keys 1-6: the available pins from the
# left): its secret code, never guessed, so the board stays open.
EASY1_CODE_KEYS = "3514"


def play_rounds(pegora, data_dir, finished):
    """Plays `finished` rounds of EASY board 1 into data_dir with the headless game: each round's four
    colours by their keys, one after another as a person types them, then Enter. A round that
    repeats the one before it is refused, so consecutive guesses differ (the permutations of the
    palette in order, the code left out). Fails unless the stored game holds exactly that many."""
    guesses = ["".join(g) for g in itertools.permutations("123456", 4) if "".join(g) != EASY1_CODE_KEYS][:finished]
    if len(guesses) < finished:
        sys.exit(f"side_by_side: only {len(guesses)} different guesses for {finished} rounds")
    script = [{"cmd": "tap", "name": "EasyBtn"}, {"cmd": "advance", "seconds": 1.5},
              {"cmd": "tap", "name": "Toast1"}, {"cmd": "advance", "seconds": 3}]
    for guess in guesses:
        for k in list(guess) + ["enter"]:
            script += [{"cmd": "key", "key": k, "down": True}, {"cmd": "advance", "seconds": 0.15},
                       {"cmd": "key", "key": k, "down": False}, {"cmd": "advance", "seconds": 0.35}]
        script.append({"cmd": "advance", "seconds": 1.0})  # the new row slides in; finishing waits 1 s
    script += [{"cmd": "prefs"}, {"cmd": "quit"}]
    out = subprocess.run([pegora, "--headless", "--automation", "--data-dir", data_dir, "--size", "540x960"],
                         input="\n".join(json.dumps(c) for c in script) + "\n", text=True, capture_output=True,
                         check=True).stdout
    answers = [json.loads(line) for line in out.splitlines() if line.startswith("{")]
    failed = [x for x in answers if not x.get("ok")]
    prefs = next((x["prefs"] for x in reversed(answers) if "prefs" in x), {})
    stored = prefs.get("CURRENT_BOARD_ROUND_EASY1")
    if failed or stored != finished:
        sys.exit(f"side_by_side: the board of {finished + 1} rounds was not made: {stored} rounds stored, "
                 f"{len(failed)} commands failed {failed[:1]}")


def window_png(xt, origin, path):
    """Saves a program's window (its window_origin) as PNG, read with XGetImage (32-bit pixels, as
    Xvfb's 24-bit TrueColor screen has)."""
    class XImage(ctypes.Structure):
        _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                    ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                    ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                    ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]
    x11 = xt.x11
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XFree.argtypes = [ctypes.c_void_p]
    _, _, w, h, window = origin
    img = x11.XGetImage(xt.dpy, window, 0, 0, w, h, 0xFFFFFFFF, 2)  # ZPixmap
    if not img or img.contents.bits_per_pixel != 32:
        print("side_by_side: cannot read the window's pixels, no screenshot", file=sys.stderr)
        return False
    stride = img.contents.bytes_per_line
    raw = ctypes.string_at(img.contents.data, stride * h)
    x11.XFree(img)
    rows = bytearray()
    for y in range(h):
        bgra = raw[y * stride:y * stride + 4 * w]
        rgb = bytearray(3 * w)
        rgb[0::3], rgb[1::3], rgb[2::3] = bgra[2::4], bgra[1::4], bgra[0::4]
        rows += b"\0" + rgb

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))
    return True


def rotate(seq, k):
    k %= len(seq)
    return seq[k:] + seq[:k]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--pegora", required=True)
    ap.add_argument("--bare-loop", required=True)
    ap.add_argument("--bare-startup", required=True)
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--seconds", type=float, default=8.0)
    ap.add_argument("--renderer", default="", help="SDL render driver for Pegora and the bare program (opengl, software)")
    ap.add_argument("--server", default="", help="pegora-server, for the two-player rows (skipped without it)")
    ap.add_argument("--menu-multiplayer-y", type=int, default=904,
                    help="y of the MULTIPLAYER button on the 540x960 main menu (847 before FREE PLAY was added)")
    ap.add_argument("--rounds200-shot", default="", help="PNG: the board of 200 rounds as the window first shows it")
    ap.add_argument("--only", default="", help="comma-separated scenarios to run (drag,alone,idle,startup,close,lobby,joining,match2,sound,rounds200)")
    a = ap.parse_args()
    wanted = set(filter(None, a.only.split(",")))

    def want(name):
        return not wanted or name in wanted

    data = tempfile.mkdtemp(prefix="pegora-bench-")
    env = {"SDL_AUDIODRIVER": "dummy"}
    if a.renderer:
        env["SDL_RENDER_DRIVER"] = a.renderer

    # Pegora's 540x960 window: menu → EASY → board 1; the first available pin dragged to the open row.
    def open_board(prog, xt):
        xt.click(*prog.at((270, 377)))  # EASY
        time.sleep(1.5)
        xt.click(*prog.at((115, 291)))  # board 1
        time.sleep(2.5)  # the match screen and its new-game animation

    pegora_args = [a.pegora, "--data-dir", data, "--size", "540x960"]
    pegora_match = Program("pegora", pegora_args, env, open_board, pin=(85, 807), target=(85, 420), settle=2.5)
    pegora_menu = Program("pegora", pegora_args, env, None, settle=2.5)
    bare = Program("sdl2-bare", [a.bare_loop], env, None, pin=(270, 700), target=(270, 300))
    peers = []
    if shutil.which("sgt-guess") or os.path.exists("/usr/games/sgt-guess"):
        peers.append(Program("guess", ["/usr/games/sgt-guess"], None, None, pin=(31, 146), target=(95, 57)))
    if os.path.exists("/usr/games/gnome-mastermind"):
        peers.append(Program("gnome-mastermind", ["/usr/games/gnome-mastermind"], None, None, pin=(49, 507), target=(60, 458)))
    if len(peers) < 2:
        print("side_by_side: peer games missing (apt-get install sgt-puzzles gnome-mastermind)", file=sys.stderr)

    xt = XTest()
    results = {}

    def run(scenario, progs, drag, gate=None, cpu=cpu_seconds):
        if not want(gate or scenario):
            return
        for r in range(a.rounds):
            for prog in rotate(progs, r):
                cpu_pct, wake = measure(prog, xt, a.seconds, drag, cpu)
                results.setdefault((scenario, prog.name), []).append((cpu_pct, wake))

    # Boards of 40 and 200 rounds: 39 and 199 finished rounds played into data folders of their own
    # by the headless game, then opened in the window (the open round is the 40th or 200th). Both
    # show four full rows; 200 rounds are measured against 40 (the same picture, 160 more rows
    # scrolled out of sight) and against board 1 fresh (one round).
    rounds_data = {n: tempfile.mkdtemp(prefix=f"pegora-bench-{n}-") for n in (40, 200)}
    if want("rounds200"):
        for n, folder in rounds_data.items():
            play_rounds(a.pegora, folder, n - 1)
    pegora_40, pegora_200 = (Program(f"pegora-{n}", [a.pegora, "--data-dir", rounds_data[n], "--size", "540x960"],
                                     env, open_board, pin=(85, 807), target=(85, 420), settle=2.5) for n in (40, 200))
    if a.rounds200_shot:
        def open_and_shoot(prog, xt):
            open_board(prog, xt)
            if not getattr(prog, "shot_taken", False):
                prog.shot_taken = window_png(xt, prog.origin, a.rounds200_shot)
        pegora_200.prepare = open_and_shoot

    server = None
    url = ""
    if a.server and (want("lobby") or want("joining") or want("match2")):
        server = subprocess.Popen([a.server, "--listen", "127.0.0.1:0", "--log-level", "error"], stdout=subprocess.PIPE, text=True)
        line = server.stdout.readline()
        url = "http://" + line.rsplit(" ", 1)[1].strip() + "/drovikapi/PegoraAPI"

    def to_lobby(prog, xt):
        xt.click(*prog.at((270, a.menu_multiplayer_y)))  # MULTIPLAYER
        time.sleep(2.0)

    def to_joining(prog, xt):
        to_lobby(prog, xt)
        xt.click(*prog.at((270, 845)))  # PLAY: the server has nobody else waiting
        time.sleep(3.0)

    def after_sound(prog, xt):
        xt.click(*prog.at((270, 377)))  # EASY: the button sound, then the board grid
        time.sleep(4.5)  # past the audio device's 3 silent seconds

    # Each round's players come with data folders of their own: a player stopped in the last round
    # would otherwise come back as the same device, to the match or the queue place it left.
    mp_dirs = []

    def mp(name, prepare):
        mp_dirs.append(tempfile.mkdtemp(prefix="pegora-bench-mp-"))
        return Program(name, [a.pegora, "--data-dir", mp_dirs[-1], "--size", "540x960", "--server-url", url], env,
                       prepare, settle=2.5)

    def rest(scenario, make, settle=0.0):
        if not want(scenario):
            return
        for r in range(a.rounds):
            progs = make()
            for prog, figures in zip(progs, measure_rest(progs, xt, a.seconds, settle)):
                results.setdefault((scenario, prog.name), []).append(figures)

    run("drag", [pegora_match, bare] + peers, True)
    run("alone", [pegora_match], False)
    run("idle", [pegora_menu, bare] + peers, False)
    # 200 rounds against 40 and against 1 (board 1 fresh), paired in the same rounds.
    rounds_progs = [pegora_match, pegora_40, pegora_200]
    run("drag200", rounds_progs, True, gate="rounds200", cpu=cpu_seconds_fine)
    run("alone200", rounds_progs, False, gate="rounds200", cpu=cpu_seconds_fine)
    sound_env = {k: v for k, v in env.items() if k != "SDL_AUDIODRIVER"}
    rest("sound", lambda: [Program("pegora", pegora_args, sound_env, after_sound, settle=2.5)])
    if url:
        rest("lobby", lambda: [mp("pegora", to_lobby)])
        # Measured once the button sound's audio device has closed (3 silent seconds after PLAY).
        rest("joining", lambda: [mp("pegora", to_joining)], settle=3.0)
        # Two players: the second PLAY pairs them; the match runs 45 s turns, the measurement
        # stays within one (one game on its turn, the other waiting).
        rest("match2", lambda: [mp("player-1", to_joining), mp("player-2", to_joining)], settle=3.0)
    closes = {}
    if want("close"):
        for r in range(max(5, a.rounds)):
            for prog in rotate([pegora_menu, pegora_match, bare] + peers, r):
                closes.setdefault(prog.name + ("-match" if prog is pegora_match else ""), []).append(close_time(prog, xt))
    if server:
        server.terminate()
        server.wait()
    starts = {"pegora": [], "sdl2-bare": []}
    for r in range(max(5, a.rounds) if want("startup") else 0):
        for name, argv in rotate([("pegora", [a.pegora, "--data-dir", data, "--size", "540x960", "--startup-probe"]),
                                  ("sdl2-bare", [a.bare_startup])], r):
            starts[name].append(startup(argv, env))

    def med(scenario, name, i=0):
        v = results.get((scenario, name))
        return statistics.median(x[i] for x in v) if v else float("nan")

    names = ["pegora", "sdl2-bare"] + [p.name for p in peers]
    print(f"\nSide by side, {a.rounds} rounds of {a.seconds:g} s, median (renderer: {a.renderer or 'SDL default'})")
    print(f"{'program':18} {'drag CPU %':>11} {'idle CPU %':>11} {'idle wake-ups/s':>16}")
    for n in names:
        print(f"{n:18} {med('drag', n):11.2f} {med('idle', n):11.3f} {med('idle', n, 1):16.1f}")
    alone_cpu, alone_wake = med("alone", "pegora"), med("alone", "pegora", 1)
    print(f"pegora match screen left alone: {alone_cpu:.3f}% of a core, {alone_wake:.1f} wake-ups/s")
    print("Pegora at rest (CPU % of a core / wake-ups a second of the whole process):")
    for scenario, name, label in [("lobby", "pegora", "lobby"), ("joining", "pegora", "joining screen"),
                                  ("match2", "player-1", "two-player match, first player"),
                                  ("match2", "player-2", "two-player match, second player"),
                                  ("sound", "pegora", "board grid 4.5 s after a button sound")]:
        if (scenario, name) in results:
            print(f"  {label:40} {med(scenario, name):8.3f} % {med(scenario, name, 1):8.1f} /s")
    if ("drag200", "pegora-200") in results:
        print("Boards of 1, 40 and 200 rounds (CPU % of a core from the scheduler's counters / wake-ups a second):")
        for scenario, label in [("drag200", "pin dragged"), ("alone200", "left alone")]:
            cells = "   ".join(f"{n} {med(scenario, name):7.3f} % {med(scenario, name, 1):5.1f} /s"
                               for n, name in [("1 round", "pegora"), ("40 rounds", "pegora-40"), ("200 rounds", "pegora-200")])
            two = med(scenario, "pegora-200")
            print(f"  {label:12} {cells}   200/40 {two / max(med(scenario, 'pegora-40'), 1e-9):4.2f}x"
                  f"   200/1 {two / max(med(scenario, 'pegora'), 1e-9):4.2f}x")
    close_med = {n: statistics.median(v) for n, v in closes.items()}
    if close_med:
        print("window close to process gone (ms): " + ", ".join(f"{n} {v:.1f}" for n, v in close_med.items()))
    first = {n: statistics.median(x[0] for x in v) for n, v in starts.items() if v}
    exit_ = {n: statistics.median(x[1] for x in v) for n, v in starts.items() if v}
    if first:
        print(f"start-up to first frame: pegora {first['pegora']:.1f} ms, sdl2-bare {first['sdl2-bare']:.1f} ms; "
              f"exit: pegora {exit_['pegora']:.1f} ms, sdl2-bare {exit_['sdl2-bare']:.1f} ms")

    ok = True

    def check(label, value, limit, unit=""):
        nonlocal ok
        good = value <= limit
        ok &= good
        print(f"  {label:44} {value:9.2f}{unit}  target <= {limit:g}{unit}  {'ok' if good else 'MISSED'}")

    print("ratios and targets:")
    if ("drag", "pegora") in results:
        if peers:
            lighter = min(med("drag", p.name) for p in peers)
            check("drag CPU / lighter peer's drag CPU", med("drag", "pegora") / lighter, 2.0, "x")
        print(f"  {'drag CPU / bare SDL2 drawing each motion':44} {med('drag', 'pegora') / max(med('drag', 'sdl2-bare'), 1e-9):9.2f}x")
        check("drag CPU, % of one core", med("drag", "pegora"), 10.0, "%")
    if ("alone", "pegora") in results:
        check("match left alone, % of one core", alone_cpu, 0.5, "%")
    if ("idle", "pegora") in results:
        check("idle wake-ups a second", med("idle", "pegora", 1), 0.5)
    if ("lobby", "pegora") in results:
        check("lobby wake-ups a second", med("lobby", "pegora", 1), 2.0)
    if ("joining", "pegora") in results:
        check("joining screen wake-ups a second", med("joining", "pegora", 1), 2.0)
    if ("match2", "player-1") in results:
        check("two-player match wake-ups a second (busier)",
              max(med("match2", "player-1", 1), med("match2", "player-2", 1)), 3.0)
    if ("sound", "pegora") in results:
        check("at rest after a sound, wake-ups a second", med("sound", "pegora", 1), 0.5)
    if ("drag200", "pegora-200") in results:
        for scenario, label in [("drag200", "drag CPU"), ("alone200", "left alone, CPU")]:
            check(f"{label} at 200 rounds / at 40 rounds", med(scenario, "pegora-200") / max(med(scenario, "pegora-40"), 1e-9), 1.5, "x")
        check("left alone, wake-ups at 200 rounds / at 40",
              med("alone200", "pegora-200", 1) / max(med("alone200", "pegora-40", 1), 1e-9), 1.5, "x")
    if "pegora" in close_med:
        check("window close / bare SDL2", close_med["pegora"] / max(close_med["sdl2-bare"], 1e-9), 1.2, "x")
    if first:
        check("start-up / bare SDL2", first["pegora"] / first["sdl2-bare"], 1.2, "x")
        check("exit / bare SDL2", exit_["pegora"] / max(exit_["sdl2-bare"], 1e-9), 2.0, "x")
    shutil.rmtree(data, ignore_errors=True)
    for folder in list(rounds_data.values()) + mp_dirs:
        shutil.rmtree(folder, ignore_errors=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
