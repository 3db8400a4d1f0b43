#!/usr/bin/env bash
# Load benchmark of pegora-server against nginx on loopback (never a test).
#
# 1,000 players poll the check command through wrk (half of them in running matches, half waiting
# alone), first as fast as replies come, then paced to 20,000 requests per second; in the same run
# nginx answers the same POSTs with a static reply of exactly the same bytes. Prints requests per
# second, the ratio to nginx and p50/p99 latency, for the in-memory store and for Redis.
#
#   bash bench/server_load.sh [memory|redis|all]     (default all)
# Environment: PEGORA_BENCH_SECONDS (10), PEGORA_BENCH_THREADS (4: server threads, nginx workers and
# wrk threads alike), PEGORA_BENCH_CONNECTIONS (100), PEGORA_BENCH_RATE (20000), PEGORA_BUILD_DIR,
# PEGORA_BENCH_REDIS_FSYNC (everysec; "always" is what scripts/server-cluster.sh runs).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PEGORA_BUILD_DIR:-$root/build}"
which="${1:-all}"
seconds="${PEGORA_BENCH_SECONDS:-10}"
threads="${PEGORA_BENCH_THREADS:-4}"
connections="${PEGORA_BENCH_CONNECTIONS:-100}"
rate="${PEGORA_BENCH_RATE:-20000}"
fsync="${PEGORA_BENCH_REDIS_FSYNC:-everysec}"
players=1000

bash "$root/scripts/build.sh" --target pegora-server pegora-server-bench-client >/dev/null
for tool in wrk nginx redis-server; do
  command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] || { echo "server_load: $tool missing; run scripts/setup.sh" >&2; exit 1; }
done
nginx_bin="$(command -v nginx || echo /usr/sbin/nginx)"
dir="$(mktemp -d "${TMPDIR:-/tmp}/pegora-bench.XXXXXX")"
pids=()
cleanup() {
  [ -f "$dir/nginx.pid" ] && kill "$(cat "$dir/nginx.pid")" 2>/dev/null || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$dir"
}
trap cleanup EXIT

port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
free_port() {
  local p
  for _ in $(seq 1 100); do p=$(( 20000 + RANDOM % 20000 )); port_free "$p" && { echo "$p"; return; }; done
  return 1
}
wait_port() { for _ in $(seq 1 200); do port_free "$1" || return 0; sleep 0.05; done; return 1; }

# One POST of the check command for player 0 on a new connection; prints the reply body.
check_body() {
  local port=$1 token body
  token="bench-0-"; token="$token$(printf 'x%.0s' $(seq 1 $(( 50 - ${#token} ))))"
  body="{\"cmdName\":\"CmdPegoraCheckOngoingMatchStatus\",\"cmdVersion\":1,\"jsonContents\":\"{\\\"clientVersion\\\":101,\\\"accountToken\\\":\\\"$token\\\"}\"}"
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  printf 'POST /drovikapi/PegoraAPI HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: %d\r\nConnection: close\r\n\r\n%s' \
    "${#body}" "$body" >&3
  sed '1,/^\r$/d' <&3
  exec 3<&-
}

run_wrk() {  # port, connections, delay ms
  PEGORA_BENCH_PLAYERS=$players PEGORA_BENCH_DELAY_MS=$3 \
    wrk -t"$threads" -c"$2" -d"${seconds}s" --latency -s "$root/bench/server_load.lua" "http://127.0.0.1:$1/drovikapi/PegoraAPI" \
    | grep '^RESULT'
}
field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$2"; }

started_port=""
start_server() {  # name, extra options...; sets started_port
  local name=$1; shift
  local port; port=$(free_port)
  # One load generator on one address: no per-address connection cap or join rate limit.
  "$build/server/pegora-server" --listen "127.0.0.1:$port" --threads "$threads" --turn-seconds 3600 \
    --wait-expire-seconds 3600 --log-level warn --max-connections-per-address 1000000 \
    --joins-per-minute-per-token 0 --joins-per-minute-per-address 0 "$@" >"$dir/$name.out" 2>"$dir/$name.log" &
  pids+=($!)
  wait_port "$port" || { echo "server_load: $name did not start" >&2; cat "$dir/$name.log" >&2; exit 1; }
  "$build/server/pegora-server-bench-client" populate --port "$port" --matches $(( players / 4 )) --waiting $(( players / 2 ))
  started_port=$port
}

# nginx with the same reply bytes as the server's check reply.
start_nginx() {  # reply body; sets started_port
  local port; port=$(free_port)
  local escaped=${1//\\/\\\\}; escaped=${escaped//\"/\\\"}
  cat >"$dir/nginx.conf" <<CONF
worker_processes $threads;
daemon off;
pid $dir/nginx.pid;
error_log $dir/nginx-error.log warn;
events { worker_connections 8192; }
http {
  access_log off;
  client_body_temp_path $dir/nginx-body;
  proxy_temp_path $dir/nginx-proxy;
  fastcgi_temp_path $dir/nginx-fastcgi;
  uwsgi_temp_path $dir/nginx-uwsgi;
  scgi_temp_path $dir/nginx-scgi;
  keepalive_requests 1000000;
  server {
    listen 127.0.0.1:$port;
    location / { default_type application/json; return 200 "$escaped"; }
  }
}
CONF
  "$nginx_bin" -p "$dir" -c "$dir/nginx.conf" >/dev/null 2>>"$dir/nginx-error.log" &
  pids+=($!)
  wait_port "$port" || { echo "server_load: nginx did not start" >&2; cat "$dir/nginx-error.log" >&2; exit 1; }
  started_port=$port
}

report() {  # label, result line, nginx rps
  local rps; rps=$(field rps "$2")
  printf '%-34s %9s req/s  %5.2fx nginx  p50 %7s ms  p99 %7s ms  non-2xx %s\n' "$1" "$rps" \
    "$(awk -v a="$rps" -v b="$3" 'BEGIN { print a / b }')" "$(field p50_ms "$2")" "$(field p99_ms "$2")" "$(field non2xx "$2")"
}

pace=$(awk -v c=400 -v r="$rate" 'BEGIN { printf "%d", c * 1000 / r }')
echo "server_load: $players players ($(( players / 2 )) in $(( players / 4 )) running matches, $(( players / 2 )) waiting)," \
     "$threads server threads / nginx workers / wrk threads, $connections connections, ${seconds}s per run"

start_server memory
mem_port=$started_port
reply="$(check_body "$mem_port")"
case "$reply" in *'\"matchInfoType\":1'*) ;; *) echo "server_load: unexpected check reply: $reply" >&2; exit 1 ;; esac
start_nginx "$reply"
nginx_port=$started_port
[ "$(check_body "$nginx_port")" = "$reply" ] || { echo "server_load: nginx reply differs from the server's" >&2; exit 1; }
echo "reply body: ${#reply} bytes from both"

nginx_result=$(run_wrk "$nginx_port" "$connections" 0)
nginx_rps=$(field rps "$nginx_result")
report "nginx static reply" "$nginx_result" "$nginx_rps"
if [ "$which" = memory ] || [ "$which" = all ]; then
  report "pegora-server, memory store" "$(run_wrk "$mem_port" "$connections" 0)" "$nginx_rps"
  report "  paced to $rate req/s (400 conn)" "$(run_wrk "$mem_port" 400 "$pace")" "$nginx_rps"
fi
if [ "$which" = redis ] || [ "$which" = all ]; then
  redis_port=$(free_port)
  redis-server --port "$redis_port" --bind 127.0.0.1 --dir "$dir" --appendonly yes --appendfsync "$fsync" \
    --save "" --daemonize no --logfile "$dir/redis.log" >/dev/null &
  pids+=($!)
  wait_port "$redis_port"
  start_server redis --redis "redis://127.0.0.1:$redis_port/0"
  redis_server_port=$started_port
  report "pegora-server, redis ($fsync)" "$(run_wrk "$redis_server_port" "$connections" 0)" "$nginx_rps"
  report "  paced to $rate req/s (400 conn)" "$(run_wrk "$redis_server_port" 400 "$pace")" "$nginx_rps"
fi
