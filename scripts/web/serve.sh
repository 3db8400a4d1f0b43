#!/usr/bin/env bash
# Serves a built browser edition with the match server on the same origin and prints the URL.
# Usage: serve.sh SITE_DIR. PEGORA_WEB_LISTEN=HOST:PORT (default 127.0.0.1:8790); with 0.0.0.0 a
# phone on the same network opens the page at one of this machine's addresses.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
site="$1"
listen="${PEGORA_WEB_LISTEN:-127.0.0.1:8790}"
bash "$root/scripts/build.sh" --target pegora-server >/dev/null
host="${listen%:*}"
port="${listen##*:}"
if [ "$host" = 0.0.0.0 ]; then
  for address in $(hostname -I 2>/dev/null); do echo "Open http://$address:$port/"; done
else
  echo "Open http://$host:$port/"
fi
echo "(Ctrl-C stops the server)"
exec "${PEGORA_BUILD_DIR:-$root/build}/server/pegora-server" --listen "$listen" --web-root "$site"
