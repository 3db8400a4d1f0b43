#!/bin/sh
# Regenerates every screenshot the README shows, each with the tool that makes it, then checks that
# every image the README names exists and that no image in the folder goes unnamed.
# Usage: scripts/readme-screenshots.sh [build dir] [output dir]
#   (default: build, docs/screenshots; the check reads README.md only when the output is docs/screenshots)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
out=${2:-docs/screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)
cd "$root"
menus="$build/tests/screens/menus/screens_menus_tests"
match="$build/tests/screens/match/screens_match_tests"
for t in "$menus" "$match" "$build/src/app/pegora"; do
    [ -x "$t" ] || { echo "missing $t: build first (bash scripts/build.sh)" >&2; exit 1; }
done

echo "main menu and how-to-play pages"
sh scripts/menu-screenshots.sh "$build" "$out" >/dev/null
echo "board selection, board grid shapes, statistics and settings, free-play settings"
PEGORA_SCREENSHOT_DIR="$out" "$menus" --gtest_brief=1 \
    --gtest_filter='SelectBoardScreenshot.*:Shapes/SelectBoardShapeScreenshot.*:StatisticsAndSettings.*:FreePlayScreen*' >/dev/null
echo "match screen: mid-game, end panel, window shapes, colour-blind pins, codes-left helper, free play, hints in words"
PEGORA_SCREENSHOT_DIR="$out" "$match" --gtest_brief=1 --gtest_also_run_disabled_tests \
    --gtest_filter='*MatchScreenshot*:Shapes/MatchWindowShapes.*:*ExtrasScreenshot*:*FreePlayScreenshot*:*HintCountsShown*' >/dev/null
echo "two-player match"
python3 scripts/multiplayer-screenshots.py --build "$build" --out "$out" >/dev/null
echo "browser edition in headless Chromium (builds build-web/ when missing)"
PEGORA_BUILD_DIR="$build" PEGORA_WEB_SCREENSHOT_DIR="$out" bash scripts/web-test.sh screenshots >/dev/null

[ "$out" = "$root/docs/screenshots" ] || { echo "screenshots written to $out"; exit 0; }
named=$(mktemp)
present=$(mktemp)
trap 'rm -f "$named" "$present"' EXIT
grep -o 'docs/screenshots/[A-Za-z0-9_.-]*\.png' README.md | sed 's|.*/||' | sort -u >"$named"
(cd "$out" && ls -- *.png) | sort >"$present"
missing=$(comm -23 "$named" "$present")
unnamed=$(comm -13 "$named" "$present")
[ -z "$missing" ] || echo "README names images that were not made: $missing" >&2
[ -z "$unnamed" ] || echo "images no README line shows: $unnamed" >&2
[ -z "$missing$unnamed" ] || exit 1
echo "$(wc -l <"$named") screenshots written to $out, each shown by the README"
