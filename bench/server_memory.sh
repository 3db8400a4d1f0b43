#!/usr/bin/env bash
# Memory benchmark of pegora-server's in-memory store (never a test).
#
# 1. RSS growth over 100,000 running matches (200,000 players), per match.
# 2. A load run of PEGORA_BENCH_SOAK_SECONDS (default 600): matches are made and played to a win
#    round after round by new players, finished matches expire after 2 s; RSS is sampled every
#    round and must level off once matches end (no growth in the second half of the run).
#
#   bash bench/server_memory.sh
# Environment: PEGORA_BENCH_MATCHES (100000), PEGORA_BENCH_SOAK_SECONDS (600), PEGORA_BUILD_DIR.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PEGORA_BUILD_DIR:-$root/build}"
matches="${PEGORA_BENCH_MATCHES:-100000}"
soak="${PEGORA_BENCH_SOAK_SECONDS:-600}"
per_round=5000

bash "$root/scripts/build.sh" --target pegora-server pegora-server-bench-client >/dev/null
dir="$(mktemp -d "${TMPDIR:-/tmp}/pegora-memory.XXXXXX")"
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; rm -rf "$dir"; }
trap cleanup EXIT

rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
start() {  # extra options...
  # One load generator on one address: no per-address connection cap or join rate limit.
  "$build/server/pegora-server" --listen 127.0.0.1:0 --threads 4 --turn-seconds 3600 --wait-expire-seconds 3600 \
    --log-level warn --max-connections-per-address 1000000 --joins-per-minute-per-token 0 \
    --joins-per-minute-per-address 0 "$@" >"$dir/out" 2>"$dir/log" &
  pid=$!
  for _ in $(seq 1 200); do grep -q "listening on" "$dir/out" 2>/dev/null && break; sleep 0.05; done
  port="$(sed -n 's/^pegora-server listening on 127.0.0.1:\([0-9]*\)$/\1/p' "$dir/out")"
  [ -n "$port" ] || { cat "$dir/log" >&2; exit 1; }
}
client() { "$build/server/pegora-server-bench-client" "$@" --port "$port"; }
stop() { kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""; }

# 1. Growth per running match, after a warm-up that creates the threads' buffers and arenas.
start
client populate --matches 1000 --prefix warm
before=$(rss_kib "$pid")
client populate --matches "$matches" --prefix bench
after=$(rss_kib "$pid")
echo "running matches: $matches, RSS $before KiB -> $after KiB:" \
     "$(awk -v a="$after" -v b="$before" -v m="$matches" 'BEGIN { printf "%.0f bytes per match (players, queue and match records)", (a - b) * 1024 / m }')"
stop

# 2. Load run: matches come and go; RSS must level off.
start --finished-keep-seconds 2
echo "load run: ${soak}s, $per_round matches made and won per round by new players"
end=$(( SECONDS + soak ))
round=0
samples=()
while [ "$SECONDS" -lt "$end" ]; do
  client churn --matches "$per_round" --offset $(( round * per_round * 2 )) --prefix soak
  round=$(( round + 1 ))
  samples+=("$(rss_kib "$pid")")
  sleep 1
done
n=${#samples[@]}
half=$(( n / 2 ))
first_max=0; second_max=0
for i in "${!samples[@]}"; do
  s=${samples[$i]}
  if [ "$i" -lt "$half" ]; then [ "$s" -gt "$first_max" ] && first_max=$s; else [ "$s" -gt "$second_max" ] && second_max=$s; fi
done
running=$(exec 3<>"/dev/tcp/127.0.0.1/$port"; printf 'GET /metrics HTTP/1.0\r\n\r\n' >&3; grep '^pegora_matches_running ' <&3 | awk '{print $2}')
echo "load run: $round rounds, $(( round * per_round )) matches; RSS max first half $first_max KiB, second half $second_max KiB" \
     "($(awk -v a="$second_max" -v b="$first_max" 'BEGIN { printf "%+.1f%%", (a - b) * 100 / b }')); matches running at the end: $running"
echo "RSS samples (KiB): ${samples[*]}"
