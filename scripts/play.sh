#!/usr/bin/env bash
# Builds the game and runs it. Extra arguments go to the program (try --help).
#
# Two-player matches need a match server. When nothing answers /healthz at the server address the
# game will use (--server-url, else the built-in http://127.0.0.1:8787/drovikapi/PegoraAPI) and that
# address is on this machine, a local pegora-server (in-memory store) is started in the background
# (two threads, its log in the state folder) and stopped when the game exits. A server that was
# already running is left alone. The build prints nothing unless it fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PEGORA_BUILD_DIR:-$root/build}"

# Logs and the local server's log go to the game's state folder (XDG), private to the user.
case "${XDG_STATE_HOME:-}" in
  /*) state="$XDG_STATE_HOME/pegora" ;;
  *) state="$HOME/.local/state/pegora" ;;
esac
mkdir -p "$state" && chmod 700 "$state"

# The build says nothing when it succeeds; when it fails its log is kept and named.
mkdir -p "$build"
build_log="$build/play-build.log"
if ! bash "$root/scripts/build.sh" --target pegora pegora-server >"$build_log" 2>&1; then
  tail -n 20 "$build_log" >&2
  echo "play: the build failed; its whole log is $build_log" >&2
  exit 1
fi

# Help, the version and the catalogue commands need no match server.
for arg in "$@"; do
  case "$arg" in --help | -h | --version) exec "$build/src/app/pegora" "$@" ;; esac
done
case "${1:-}" in generate | show | count | verify | par | help) exec "$build/src/app/pegora" "$@" ;; esac

url="http://127.0.0.1:8787/drovikapi/PegoraAPI"
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[$i]}" in
    --server-url) [ $((i + 1)) -lt ${#args[@]} ] && url="${args[$((i + 1))]}" ;;
    --server-url=*) url="${args[$i]#--server-url=}" ;;
  esac
done

# scheme://host:port of the URL (port 80/443 when absent).
hostport="${url#*://}"
hostport="${hostport%%/*}"
scheme="${url%%://*}"
host="${hostport%:*}"
port="${hostport##*:}"
if [ "$host" = "$hostport" ]; then
  port=$([ "$scheme" = https ] && echo 443 || echo 80)
fi

answers() {
  # /healthz of the server; a plain TCP request so no HTTP client is needed.
  { exec 3<>"/dev/tcp/$host/$port"; } 2>/dev/null || return 1
  printf 'GET /healthz HTTP/1.1\r\nHost: %s\r\nConnection: close\r\n\r\n' "$hostport" >&3
  local status
  IFS= read -r -t 2 status <&3 || { exec 3>&-; return 1; }
  exec 3>&-
  [[ "$status" == "HTTP/1."?" 200"* ]]
}

server_pid=""
stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
}

if [ "$scheme" = http ] && { [ "$host" = 127.0.0.1 ] || [ "$host" = localhost ]; } && ! answers; then
  log="$state/pegora-server-$port.log"
  # Two worker threads carry a few local players; one per core would be wasted here.
  "$build/server/pegora-server" --listen "127.0.0.1:$port" --threads 2 >"$log" 2>&1 &
  server_pid=$!
  trap stop_server EXIT
  trap 'exit 130' INT TERM
  for _ in $(seq 50); do
    answers && break
    kill -0 "$server_pid" 2>/dev/null || { echo "play: the match server did not start (see $log)" >&2; server_pid=""; break; }
    sleep 0.1
  done
fi

"$build/src/app/pegora" "$@"
