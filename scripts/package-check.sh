#!/usr/bin/env bash
# Makes the two Debian packages from an already built tree (cpack, no second build), checks them
# with lintian (errors fail, the rest is printed), installs them with dpkg, runs what they
# installed (the game's start-up probe, the server's /healthz alone and behind the sample nginx
# site, the unit through systemd-analyze), then purges both and checks that none of their files
# and none of the processes started here are left. Needs root (dpkg); CI runs it after the tests.
# Usage: scripts/package-check.sh [build folder]   (packages land in <build>/packages)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=nginx-private.sh
. "$root/scripts/nginx-private.sh"
build="$(cd "${1:-${PEGORA_BUILD_DIR:-$root/build}}" && pwd)"
[ "$(id -u)" = 0 ] || { echo "package-check: run as root (it installs the packages)" >&2; exit 1; }
for p in pegora pegora-server; do
  if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q installed; then
    echo "package-check: $p is installed already; remove it first" >&2
    exit 1
  fi
done

work="$(mktemp -d "${TMPDIR:-/tmp}/pegora-package-check-XXXXXX")"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  dpkg --purge pegora pegora-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "package-check: $*" >&2; exit 1; }
step() { echo "package-check: $*"; }

# GET path on 127.0.0.1:port; prints the status line's code (a plain TCP request, no HTTP client).
http_status() {
  local port="$1" path="$2" status
  exec 3<>"/dev/tcp/127.0.0.1/$port" || return 1
  printf 'GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' "$path" >&3
  IFS=' ' read -r -t 5 _ status _ <&3 || status=""
  exec 3>&-
  echo "$status"
}

step "packages from $build"
rm -rf "$build/packages"
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
game_deb="$(ls "$build"/packages/pegora_*.deb)"
server_deb="$(ls "$build"/packages/pegora-server_*.deb)"

step "lintian"
# Errors fail; warnings and notes are printed (the README lists the known ones with reasons).
lintian_code=0
lintian --fail-on error --suppress-tags package-contains-documentation-outside-usr-share-doc \
  --display-info "$game_deb" "$server_deb" >"$work/lintian.log" 2>&1 || lintian_code=$?
grep -v 'running with root privileges' "$work/lintian.log" || true
[ "$lintian_code" = 0 ] || fail "lintian found errors"

step "dpkg -i"
dpkg -i "$game_deb" "$server_deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -i failed"; }
dpkg -L pegora pegora-server | sort -u >"$work/files"

step "installed files"
desktop-file-validate /usr/share/applications/com.pegora.game.desktop
appstreamcli validate --no-net /usr/share/metainfo/com.pegora.game.metainfo.xml >/dev/null ||
  appstreamcli validate --no-net /usr/share/metainfo/com.pegora.game.metainfo.xml
systemd-analyze verify /lib/systemd/system/pegora-server.service
[ -e /usr/share/pegora/fonts/DejaVuSans.ttf ] || fail "the font link is broken"
grep -qx /etc/default/pegora-server /var/lib/dpkg/info/pegora-server.conffiles || fail "no conffile"

step "the installed game"
[ "$(/usr/games/pegora --version)" = "pegora $(dpkg-query -W -f='${Version}' pegora)" ] || fail "pegora --version"
mkdir -p "$work/home"
HOME="$work/home" XDG_DATA_HOME="" XDG_STATE_HOME="" /usr/games/pegora --headless --startup-probe \
  >"$work/probe.out" 2>"$work/probe.err" || { cat "$work/probe.err" >&2; fail "the start-up probe failed"; }
grep -q "first frame drawn" "$work/probe.out" || fail "no first frame"
grep -q "assets /usr/share/pegora\$" "$work/probe.err" || { cat "$work/probe.err" >&2; fail "assets not from /usr/share/pegora"; }
[ -s "$work/home/.local/state/pegora/pegora.log" ] || fail "no log in the state folder"

step "the installed server"
[ "$(/usr/bin/pegora-server --version)" = "pegora-server $(dpkg-query -W -f='${Version}' pegora-server)" ] ||
  fail "pegora-server --version"
# As the sample site's nodes run: trusting the nginx in front of them on this machine.
/usr/bin/pegora-server --listen 127.0.0.1:0 --threads 1 --trusted-proxy 127.0.0.1 >"$work/server.out" 2>"$work/server.err" &
pids+=($!)
port=""
for _ in $(seq 50); do
  port="$(sed -n 's/^pegora-server listening on 127.0.0.1:\([0-9]*\)$/\1/p' "$work/server.out")"
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { cat "$work/server.err" >&2; fail "the server did not start"; }
[ "$(http_status "$port" /healthz)" = 200 ] || fail "/healthz did not answer 200"

step "the sample nginx site"
mkdir -p "$work/www"
echo "<!doctype html><title>Pegora</title>" >"$work/www/index.html"
chmod 755 "$work" "$work/www"
chmod 644 "$work/www/index.html"
nginx_port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
sed -e "s|listen 80;|listen 127.0.0.1:$nginx_port;|" -e '/listen \[::\]:80;/d' -e "s|root /var/www/pegora;|root $work/www;|" \
  -e "s|server 127.0.0.1:8787 |server 127.0.0.1:$port |" /usr/share/doc/pegora-server/examples/nginx-pegora.conf \
  >"$work/site.conf"
{ nginx_private_head "$work" 1 64; cat <<CONF
  include $work/site.conf;
}
CONF
} >"$work/nginx.conf"
nginx -p "$work" -c "$work/nginx.conf" 2>>"$work/nginx-error.log" &
pids+=($!)
for _ in $(seq 50); do http_status "$nginx_port" / >/dev/null 2>&1 && break; sleep 0.1; done
[ "$(http_status "$nginx_port" /)" = 200 ] || { cat "$work/nginx-error.log" >&2; fail "nginx did not serve the page"; }
[ "$(http_status "$nginx_port" /healthz)" = 200 ] || { cat "$work/nginx-error.log" >&2; fail "nginx did not reach the node"; }
[ "$(http_status "$nginx_port" /missing.js)" = 404 ] || fail "a missing file was not 404"

for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
pids=()

step "dpkg --purge"
dpkg --purge pegora pegora-server >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "purge failed"; }
left=0
while IFS= read -r f; do
  # Folders shared with other packages (/usr/share, ...) stay; the packages' own files must go.
  if [ -d "$f" ]; then
    [[ "$f" == */pegora* ]] && { echo "left behind: $f/" >&2; left=1; }
  elif [ -e "$f" ] || [ -L "$f" ]; then
    echo "left behind: $f" >&2
    left=1
  fi
done <"$work/files"
for f in /etc/default/pegora-server /etc/systemd/system/multi-user.target.wants/pegora-server.service \
         /var/lib/systemd/deb-systemd-helper-enabled/pegora-server.service.dsh-also; do
  if [ -e "$f" ] || [ -L "$f" ]; then echo "left behind: $f" >&2; left=1; fi
done
[ "$left" = 0 ] || fail "files were left behind"
for exe in /proc/[0-9]*/exe; do
  case "$(readlink "$exe" 2>/dev/null)" in
    /usr/games/pegora* | /usr/bin/pegora-server*) fail "a process of the packages is still running: ${exe%/exe}" ;;
  esac
done
step "ok: $(basename "$game_deb") and $(basename "$server_deb") built, installed, run and removed"
