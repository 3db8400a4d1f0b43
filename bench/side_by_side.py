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
Targets come from the performance goals; the exit status is 1 when one is missed.
"""
import argparse
import ctypes
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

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
    """Top-left corner of the program's largest window, found with xdotool."""
    end = time.time() + timeout
    while time.time() < end:
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], capture_output=True, text=True).stdout.split()
        best = None
        for wid in ids:
            geo = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], capture_output=True, text=True).stdout
            v = dict(line.split("=", 1) for line in geo.split() if "=" in line)
            w, h = int(v.get("WIDTH", 0)), int(v.get("HEIGHT", 0))
            if w * h > 400 and (best is None or w * h > best[2] * best[3]):
                best = (int(v.get("X", 0)), int(v.get("Y", 0)), w, h)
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


def measure(prog, xt, seconds, drag):
    pid = prog.start(xt)
    try:
        if drag:
            a, b = prog.at(prog.pin), prog.at(prog.target)
            xt.move(*a)
            time.sleep(0.1)
            xt.button(True)
            time.sleep(0.6)  # held until the drag has begun
        c0, s0, t0 = cpu_seconds(pid), switches(pid), time.monotonic()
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
        c1, s1, t1 = cpu_seconds(pid), switches(pid), time.monotonic()
        if drag:
            xt.button(False)
        return 100.0 * (c1 - c0) / (t1 - t0), wakeups(s0, s1) / (t1 - t0)
    finally:
        prog.stop()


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
    a = ap.parse_args()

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

    def run(scenario, progs, drag):
        for r in range(a.rounds):
            for prog in rotate(progs, r):
                cpu, wake = measure(prog, xt, a.seconds, drag)
                results.setdefault((scenario, prog.name), []).append((cpu, wake))

    run("drag", [pegora_match, bare] + peers, True)
    run("alone", [pegora_match], False)
    run("idle", [pegora_menu, bare] + peers, False)
    starts = {"pegora": [], "sdl2-bare": []}
    for r in range(max(5, a.rounds)):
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
    first = {n: statistics.median(x[0] for x in v) for n, v in starts.items()}
    exit_ = {n: statistics.median(x[1] for x in v) for n, v in starts.items()}
    print(f"start-up to first frame: pegora {first['pegora']:.1f} ms, sdl2-bare {first['sdl2-bare']:.1f} ms; "
          f"exit: pegora {exit_['pegora']:.1f} ms, sdl2-bare {exit_['sdl2-bare']:.1f} ms")

    ok = True

    def check(label, value, limit, unit=""):
        nonlocal ok
        good = value <= limit
        ok &= good
        print(f"  {label:44} {value:9.2f}{unit}  target <= {limit:g}{unit}  {'ok' if good else 'MISSED'}")

    print("ratios and targets:")
    if peers:
        lighter = min(med("drag", p.name) for p in peers)
        check("drag CPU / lighter peer's drag CPU", med("drag", "pegora") / lighter, 2.0, "x")
    print(f"  {'drag CPU / bare SDL2 drawing each motion':44} {med('drag', 'pegora') / max(med('drag', 'sdl2-bare'), 1e-9):9.2f}x")
    check("drag CPU, % of one core", med("drag", "pegora"), 10.0, "%")
    check("match left alone, % of one core", alone_cpu, 0.5, "%")
    check("idle wake-ups a second", med("idle", "pegora", 1), 0.5)
    check("start-up / bare SDL2", first["pegora"] / first["sdl2-bare"], 1.2, "x")
    check("exit / bare SDL2", exit_["pegora"] / max(exit_["sdl2-bare"], 1e-9), 2.0, "x")
    shutil.rmtree(data, ignore_errors=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
