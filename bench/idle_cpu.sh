#!/usr/bin/env bash
# Idle CPU benchmark: starts the game under Xvfb, lets it settle, then measures the CPU time it uses
# while nobody touches it. An idle screen sleeps between frames and draws nothing: the target is under
# 2% of one core (exit status 1 above it).
# Usage: bench/idle_cpu.sh [seconds]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PEGORA_BUILD_DIR:-$root/build}"
seconds="${1:-10}"
bash "$root/scripts/build.sh" --target pegora >&2
data="$(mktemp -d)"
trap 'rm -rf "$data"; [ -n "${xpid:-}" ] && kill "$xpid" 2>/dev/null || true' EXIT

# A private X server on a free display number.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1080x1920x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
sleep 1

DISPLAY=":$display" SDL_AUDIODRIVER=dummy "$build/src/app/pegora" --data-dir "$data" 2>/dev/null &
app=$!
sleep 3  # start-up and first frames are not idle

ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
hz="$(getconf CLK_TCK)"
before="$(ticks)"
sleep "$seconds"
after="$(ticks)"
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
awk -v a="$after" -v b="$before" -v hz="$hz" -v s="$seconds" \
  'BEGIN{cpu=(a-b)/hz; pct=100*cpu/s; printf "idle CPU: %.3f s over %d s = %.2f%% of one core (target: under 2%%)\n", cpu, s, pct; exit (pct < 2) ? 0 : 1}'
