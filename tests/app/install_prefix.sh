#!/usr/bin/env bash
# `cmake --install` into a prefix of one's own gives a game that runs from there: the program
# finds its assets in <prefix>/share/pegora (not the build tree's), the desktop entry, AppStream
# data and the unit are valid, every icon size is there. Usage: install_prefix.sh <build folder>
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

for component in game server; do
  cmake --install "$build" --prefix "$work/prefix" --component "$component" >/dev/null
done
p="$work/prefix"
[ -x "$p/games/pegora" ] && [ -x "$p/bin/pegora-server" ] || fail "programs not installed"
[ -f "$p/share/pegora/fonts/DejaVuSans.ttf" ] && [ ! -L "$p/share/pegora/fonts/DejaVuSans.ttf" ] ||
  fail "outside /usr the font is a copy"
for size in 16 22 24 32 48 64 128 256 512; do
  [ -s "$p/share/icons/hicolor/${size}x${size}/apps/com.pegora.game.png" ] || fail "no ${size} px icon"
done
[ -s "$p/share/icons/hicolor/scalable/apps/com.pegora.game.svg" ] || fail "no scalable icon"
[ -f "$p/etc/default/pegora-server" ] || fail "the defaults file is not under the prefix"
grep -qx "ExecStart=$p/bin/pegora-server \$PEGORA_SERVER_ARGS" "$p/lib/systemd/system/pegora-server.service" ||
  fail "the unit does not start the installed server"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$p/share/applications/com.pegora.game.desktop"; fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$p/share/metainfo/com.pegora.game.metainfo.xml" >/dev/null ||
    fail "AppStream data invalid"
fi
if command -v systemd-analyze >/dev/null; then systemd-analyze verify --man=no "$p/lib/systemd/system/pegora-server.service"; fi

mkdir -p "$work/home"
HOME="$work/home" XDG_DATA_HOME="" XDG_STATE_HOME="" PEGORA_ASSETS="" "$p/games/pegora" --headless --startup-probe \
  >"$work/out" 2>"$work/err" || { cat "$work/err"; fail "the installed game did not start"; }
grep -q "assets $p/share/pegora\$" "$work/err" || { cat "$work/err"; fail "assets not taken from the prefix"; }
[ -s "$work/home/.local/state/pegora/pegora.log" ] || fail "no log in the state folder"
[ -f "$work/home/.local/share/pegora/prefs.sqlite3" ] || fail "no store in the data folder"
echo ok
