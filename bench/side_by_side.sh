#!/usr/bin/env bash
# Side-by-side benchmark: Pegora against a bare SDL2 program and two code-breaking games from Debian
# (sgt-puzzles' guess, gnome-mastermind; installed here for comparison only) under one private Xvfb,
# the pointer driven through XTest. Prints CPU for dragging, a match screen left alone, idle CPU and
# wake-ups, the two-player screens (against a local pegora-server on loopback), a screen after a
# sound, a board of 200 rounds, the user's window close, start-up and exit against the bare
# program, with their ratios and targets.
# Slow (several minutes): not a test, never run by CI.
# Usage: bench/side_by_side.sh [--rounds N] [--seconds S] [--renderer opengl|software] [--only a,b]
#        [--rounds200-shot PNG]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PEGORA_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh" --target pegora --target pegora-server >&2

need=()
[ -x /usr/games/sgt-guess ] || need+=(sgt-puzzles)
[ -x /usr/games/gnome-mastermind ] || need+=(gnome-mastermind)
command -v xdotool >/dev/null || need+=(xdotool)
command -v python3 >/dev/null || need+=(python3)
[ -e /usr/lib/x86_64-linux-gnu/libXtst.so.6 ] || ldconfig -p | grep -q libXtst.so.6 || need+=(libxtst6)
if [ ${#need[@]} -gt 0 ]; then
  echo "side_by_side: installing ${need[*]} (for comparison only)" >&2
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >&2
fi

mkdir -p "$build/bench"
cc -O2 -o "$build/bench/sdl_bare_loop" "$root/bench/baseline/sdl_bare_loop.c" $(pkg-config --cflags --libs sdl2)
cc -O2 -o "$build/bench/sdl_baseline" "$root/bench/baseline/sdl_baseline.c" $(pkg-config --cflags --libs sdl2)

# A private X server on a free display number, big enough for a 1080x1920 window.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1080x1920x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
trap 'kill "$xpid" 2>/dev/null || true' EXIT
sleep 1

DISPLAY=":$display" python3 "$root/bench/side_by_side.py" --pegora "$build/src/app/pegora" \
  --bare-loop "$build/bench/sdl_bare_loop" --bare-startup "$build/bench/sdl_baseline" \
  --server "$build/server/pegora-server" "$@"
