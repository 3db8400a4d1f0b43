#!/bin/sh
# Saves the main menu and every how-to-play page in English, Spanish and Portuguese as PNGs,
# driving a headless run of the game through its automation commands (scripts/screen-tour.py).
# Usage: scripts/menu-screenshots.sh [build dir] [output dir]
set -eu
build=${1:-build}
out=${2:-docs/screenshots}
exec python3 "$(dirname "$0")/screen-tour.py" menus --build "$build" --out "$out"
