#!/bin/sh
# Saves the main menu and the three how-to-play pages in English, Spanish and Portuguese as PNGs,
# driving a headless run of the game through its automation commands.
# Usage: scripts/menu-screenshots.sh [build dir] [output dir]
set -eu
build=${1:-build}
out=${2:-docs/screenshots}
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
for lang in en es pt; do
  {
    echo '{"cmd":"advance","seconds":0.5}'
    echo "{\"cmd\":\"screenshot\",\"path\":\"$out/menu_$lang.png\"}"
    echo '{"cmd":"tap","name":"HowToPlayBtn"}'
    echo '{"cmd":"advance","seconds":0.5}'
    echo "{\"cmd\":\"screenshot\",\"path\":\"$out/howto1_$lang.png\"}"
    for page in 2 3; do
      echo '{"cmd":"tap","name":"NextPageBtn"}'
      echo '{"cmd":"advance","seconds":0.3}'
      echo "{\"cmd\":\"screenshot\",\"path\":\"$out/howto${page}_$lang.png\"}"
    done
    echo '{"cmd":"quit"}'
  } | "$build/src/app/pegora" --automation --lang "$lang" --data-dir "$data/$lang" >/dev/null
done
echo "screenshots written to $out"
