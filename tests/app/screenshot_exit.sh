#!/usr/bin/env bash
# --screenshot must exit non-zero when the PNG cannot be written whole (/dev/full), and zero with
# a complete PNG otherwise. Usage: screenshot_exit.sh <path to pegora>
set -euo pipefail
pegora="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

if "$pegora" --headless --data-dir "$data" --screenshot /dev/full >/dev/null 2>"$data/err.txt"; then
  echo "FAIL: a screenshot to /dev/full exited 0"; cat "$data/err.txt"; exit 1
fi
grep -q "Screenshot failed" "$data/err.txt" || { echo "FAIL: no error line"; cat "$data/err.txt"; exit 1; }
"$pegora" --headless --data-dir "$data" --screenshot "$data/shot.png" >/dev/null 2>&1 || { echo "FAIL: a good screenshot failed"; exit 1; }
[ "$(head -c 8 "$data/shot.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || { echo "FAIL: not a PNG"; exit 1; }
echo "ok"
