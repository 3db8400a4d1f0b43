#!/usr/bin/env bash
# Load benchmark of pegora-server against nginx on loopback (never a test).
#
# 1,000 players poll the check command through wrk (half of them in running matches, half waiting
# alone), first as fast as replies come, then paced to 20,000 requests per second; in the same run
# nginx answers the same POSTs with a static reply of exactly the same bytes. Prints requests per
# second, the ratio to nginx and p50/p99 latency, for the in-memory store and for Redis. The Redis
# part also runs two nodes on one Redis (each pinned to its own cores, the clients spread over
# both), prints Redis's own time per request (INFO commandstats) and how busy its one thread is
# (so where it would saturate), and a write-heavy run: Redis with appendfsync always, every player
# on turn sending a new draft after each check, against the poll-only run on the same Redis.
#
#   bash bench/server_load.sh [memory|redis|all]     (default all)
# Environment: PEGORA_BENCH_SECONDS (10), PEGORA_BENCH_THREADS (4: server threads, nginx workers and
# wrk threads alike), PEGORA_BENCH_CONNECTIONS (100), PEGORA_BENCH_RATE (20000), PEGORA_BUILD_DIR,
# PEGORA_BENCH_REDIS_FSYNC (everysec; "always" is what scripts/server-cluster.sh runs), PEGORA_BENCH_PIN
# (1 on machines of 12 or more cores: node A, node B, Redis and the clients each on cores of their own).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=../scripts/nginx-private.sh
. "$root/scripts/nginx-private.sh"
build="${PEGORA_BUILD_DIR:-$root/build}"
which="${1:-all}"
seconds="${PEGORA_BENCH_SECONDS:-10}"
threads="${PEGORA_BENCH_THREADS:-4}"
connections="${PEGORA_BENCH_CONNECTIONS:-100}"
rate="${PEGORA_BENCH_RATE:-20000}"
fsync="${PEGORA_BENCH_REDIS_FSYNC:-everysec}"
players=1000
cores=$(nproc)
pin="${PEGORA_BENCH_PIN:-$([ "$cores" -ge 12 ] && echo 1 || echo 0)}"
# Cores of node A (and nginx), node B, Redis and wrk when pinned.
cpus_a="0-$(( threads - 1 ))"; cpus_b="$threads-$(( 2 * threads - 1 ))"; cpus_redis="$(( 2 * threads ))"
cpus_wrk="$(( 2 * threads + 1 ))-$(( cores - 1 ))"
on() {  # cores, command...: runs the command on those cores when pinning (in place of this shell
  # function's process, so the pid of a background "on ..." is the command's own and cleanup stops it)
  local c=$1; shift
  if [ "$pin" = 1 ]; then exec taskset -c "$c" "$@"; else exec "$@"; fi
}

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

run_wrk() {  # port, connections, delay ms[, wrk threads]
  PEGORA_BENCH_PLAYERS=$players PEGORA_BENCH_DELAY_MS=$3 \
    on "$cpus_wrk" wrk -t"${4:-$threads}" -c"$2" -d"${seconds}s" --latency -s "$root/bench/server_load.lua" \
    "http://127.0.0.1:$1/drovikapi/PegoraAPI" | grep '^RESULT'
}
field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$2"; }
# Two wrk at once, half the connections and threads each, on ports $1 and $2; one RESULT line with
# the summed rate and the larger p50/p99.
run_wrk2() {  # port, port, connections, delay ms
  local half=$(( $3 / 2 )) t=$(( threads / 2 > 0 ? threads / 2 : 1 ))
  run_wrk "$1" "$half" "$4" "$t" >"$dir/wrk1" & local w1=$!
  run_wrk "$2" "$half" "$4" "$t" >"$dir/wrk2" & local w2=$!
  wait "$w1" "$w2"
  local a b; a=$(cat "$dir/wrk1"); b=$(cat "$dir/wrk2")
  awk -v r1="$(field rps "$a")" -v r2="$(field rps "$b")" -v p1="$(field p50_ms "$a")" -v p2="$(field p50_ms "$b")" \
      -v q1="$(field p99_ms "$a")" -v q2="$(field p99_ms "$b")" -v n1="$(field non2xx "$a")" -v n2="$(field non2xx "$b")" \
      'BEGIN { printf "RESULT rps=%.0f p50_ms=%.3f p99_ms=%.3f non2xx=%d\n", r1 + r2, (p1 > p2 ? p1 : p2), (q1 > q2 ? q1 : q2), n1 + n2 }'
}
# Redis's own time per command (INFO commandstats: "name usec" lines) and its main thread's CPU time (s).
redis_usec() { redis-cli -p "$1" INFO commandstats | tr -d '\r' | awk -F'[:=,]' '/^cmdstat_/ { sub("cmdstat_", "", $1); print $1, $5 }'; }
redis_cpu() {
  redis-cli -p "$1" INFO cpu | tr -d '\r' | awk -F: '/^used_cpu_(sys|user)_main_thread:/ { s += $2 } END { printf "%.3f", s }'
}
# Runs wrk ("1" or "2" nodes) and prints the report with Redis's time per request and busy share.
redis_run() {  # label, redis port, nodes (1|2), port, port, connections, delay ms
  local u0 c0 r u1 c1 n
  redis_usec "$2" >"$dir/usec0"; c0=$(redis_cpu "$2")
  if [ "$3" = 2 ]; then r=$(run_wrk2 "$4" "$5" "$6" "$7"); else r=$(run_wrk2 "$4" "$4" "$6" "$7"); fi
  redis_usec "$2" >"$dir/usec1"; c1=$(redis_cpu "$2")
  n=$(awk -v r="$(field rps "$r")" -v s="$seconds" 'BEGIN { printf "%d", r * s }')
  report "$1" "$r" "$nginx_rps"
  # Busy share of Redis's one thread, so the rate at which it would be fully busy; then the time
  # of each command per request (a script's time holds that of the commands it runs, listed too).
  awk -v n="$n" -v c0="$c0" -v c1="$c1" -v s="$seconds" -v r="$(field rps "$r")" 'BEGIN {
    busy = (c1 - c0) / s; if (busy <= 0) busy = 0.0001
    printf "    redis: main thread %.0f%% busy, %.2f us of its CPU per request (fully busy near %.0f req/s)\n",
      busy * 100, busy * 1e6 / r, r / busy }'
  awk -v n="$n" 'NR == FNR { before[$1] = $2; next } { d = $2 - before[$1]; if (d > 0) line = line sprintf(" %s %.2f", $1, d / n) }
    END { print "    commands, us per request:" line }' "$dir/usec0" "$dir/usec1"
}

started_port=""
start_server() {  # name, cores, populate (yes|no), extra options...; sets started_port
  local name=$1 cpus=$2 populate=$3; shift 3
  local port; port=$(free_port)
  # One load generator on one address: no per-address connection cap or join rate limit.
  on "$cpus" "$build/server/pegora-server" --listen "127.0.0.1:$port" --threads "$threads" --turn-seconds 3600 \
    --wait-expire-seconds 3600 --log-level warn --max-connections-per-address 1000000 \
    --joins-per-minute-per-token 0 --joins-per-minute-per-address 0 "$@" >"$dir/$name.out" 2>"$dir/$name.log" &
  pids+=($!)
  wait_port "$port" || { echo "server_load: $name did not start" >&2; cat "$dir/$name.log" >&2; exit 1; }
  [ "$populate" = yes ] &&
    "$build/server/pegora-server-bench-client" populate --port "$port" --matches $(( players / 4 )) --waiting $(( players / 2 ))
  started_port=$port
}
start_redis() {  # appendfsync; sets started_port
  local port; port=$(free_port)
  mkdir -p "$dir/redis-$port"
  on "$cpus_redis" redis-server --port "$port" --bind 127.0.0.1 --dir "$dir/redis-$port" --appendonly yes \
    --appendfsync "$1" --save "" --daemonize no --logfile "$dir/redis-$port.log" >/dev/null &
  pids+=($!)
  wait_port "$port"
  started_port=$port
}

# nginx with the same reply bytes as the server's check reply.
start_nginx() {  # reply body; sets started_port
  local port; port=$(free_port)
  local escaped=${1//\\/\\\\}; escaped=${escaped//\"/\\\"}
  { nginx_private_head "$dir" "$threads" 8192; cat <<CONF
  keepalive_requests 1000000;
  server {
    listen 127.0.0.1:$port;
    location / { default_type application/json; return 200 "$escaped"; }
  }
}
CONF
  } >"$dir/nginx.conf"
  on "$cpus_a" "$nginx_bin" -p "$dir" -c "$dir/nginx.conf" >/dev/null 2>>"$dir/nginx-error.log" &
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
     "$threads server threads / nginx workers / wrk threads, $connections connections, ${seconds}s per run," \
     "$([ "$pin" = 1 ] && echo "pinned: node A and nginx $cpus_a, node B $cpus_b, Redis $cpus_redis, wrk $cpus_wrk" || echo "not pinned")"

start_server memory "$cpus_a" yes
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
  start_redis "$fsync"
  redis_port=$started_port
  start_server redis-a "$cpus_a" yes --redis "redis://127.0.0.1:$redis_port/0"
  node_a=$started_port
  start_server redis-b "$cpus_b" no --redis "redis://127.0.0.1:$redis_port/0"
  node_b=$started_port
  redis_run "pegora-server, redis ($fsync)" "$redis_port" 1 "$node_a" "" "$connections" 0
  redis_run "  paced to $rate req/s (400 conn)" "$redis_port" 1 "$node_a" "" 400 "$pace"
  redis_run "  two nodes on one redis" "$redis_port" 2 "$node_a" "$node_b" "$(( 2 * connections ))" 0

  # Write-heavy: appendfsync always, every player on turn drafting after each of his checks.
  start_redis always
  always_port=$started_port
  start_server redis-w "$cpus_a" yes --redis "redis://127.0.0.1:$always_port/0"
  node_w=$started_port
  "$build/server/pegora-server-bench-client" drafts --port "$node_w" --matches $(( players / 4 )) >"$dir/drafts"
  redis_run "redis (always), poll only" "$always_port" 1 "$node_w" "" "$connections" 0
  export PEGORA_BENCH_DRAFTS="$dir/drafts"
  redis_run "redis (always), drafts too" "$always_port" 1 "$node_w" "" "$connections" 0
  redis_run "  paced to $rate req/s (400 conn)" "$always_port" 1 "$node_w" "" 400 "$pace"
  unset PEGORA_BENCH_DRAFTS
fi
