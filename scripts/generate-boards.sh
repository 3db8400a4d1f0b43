#!/usr/bin/env bash
# Regenerates the packaged board catalogue, assets/<LEVEL>BOARDDATA.txt, 200 boards per level,
# with the project's own generator and fixed seeds, verifies the result and computes every board's par
# (assets/<LEVEL>PARDATA.txt).
#
# Usage: scripts/generate-boards.sh            (builds the pegora program into build/ first)
#        PEGORA_BIN=/path/to/pegora scripts/generate-boards.sh
#
# The same seeds give the same boards with the same C++ standard library (the random draws go
# through std::mt19937 and std::uniform_int_distribution).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PEGORA_BUILD_DIR:-$root/build}"
count=200

pegora="${PEGORA_BIN:-}"
if [ -z "$pegora" ]; then
  cmake -S "$root" -B "$build" >/dev/null
  cmake --build "$build" --target pegora -j"$(nproc)"
  pegora="$build/src/app/pegora"
fi

data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

for level_seed in EASY:1101 MEDIUM:2203 HARD:3307 INSANE:4409; do
  level="${level_seed%%:*}"
  seed="${level_seed##*:}"
  "$pegora" generate --diff "$level" --count "$count" --start 1 --seed "$seed" --data-dir "$data" >/dev/null
  cp "$data/PEGORA_BOARDDATA_${level}_1.txt" "$root/assets/${level}BOARDDATA.txt"
  echo "assets/${level}BOARDDATA.txt: $count boards (seed $seed)"
done

"$pegora" verify --assets "$root/assets"

# The par of every board (the reference solver's rounds on its code), beside the boards:
# assets/<LEVEL>PARDATA.txt. About a minute on one core.
"$pegora" par --assets "$root/assets"
