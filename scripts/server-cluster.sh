#!/usr/bin/env bash
# Starts a local match server cluster on loopback: Redis (append-only file, fsync on every write),
# two pegora-server nodes sharing it, and nginx in front on 127.0.0.1:$PEGORA_CLUSTER_PORT (8787).
# Runs in the foreground until Ctrl-C / SIGTERM, then stops everything it started.
#
# Environment: PEGORA_CLUSTER_PORT (nginx port, default 8787), PEGORA_CLUSTER_DIR (folder for the
# Redis data, logs and nginx files; default a new temp folder removed at the end), PEGORA_BUILD_DIR,
# and any PEGORA_SERVER_<NAME> option, which both nodes read (e.g. PEGORA_SERVER_TURN_SECONDS=30).
# When the browser edition is built (build-web/site, or PEGORA_WEB_SITE), nginx serves its files at /
# on the same origin as the API, as pegora-server --web-root does: gzip copies to clients that take
# them, hashed names cached for a year, the page revalidated on every load.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=nginx-private.sh
. "$root/scripts/nginx-private.sh"
build="${PEGORA_BUILD_DIR:-$root/build}"
server="$build/server/pegora-server"
port="${PEGORA_CLUSTER_PORT:-8787}"
site="${PEGORA_WEB_SITE:-$root/build-web/site}"

for tool in redis-server nginx setpriv; do
  if ! command -v "$tool" >/dev/null 2>&1 && [ ! -x "/usr/sbin/$tool" ]; then
    echo "server-cluster: $tool not found; run scripts/setup.sh" >&2
    exit 1
  fi
done
nginx_bin="$(command -v nginx || echo /usr/sbin/nginx)"
if [ ! -x "$server" ]; then
  bash "$root/scripts/build.sh" --target pegora-server >&2
fi

keep_dir=1
dir="${PEGORA_CLUSTER_DIR:-}"
if [ -z "$dir" ]; then
  dir="$(mktemp -d "${TMPDIR:-/tmp}/pegora-cluster.XXXXXX")"
  keep_dir=0
fi
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"

pids=()
cleanup() {
  trap - EXIT INT TERM
  [ -f "$dir/nginx.pid" ] && kill -TERM "$(cat "$dir/nginx.pid")" 2>/dev/null || true
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  # wait returns early when a signal arrives meanwhile: also watch the processes go (5 s at most).
  for _ in $(seq 1 50); do
    alive=0
    for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && alive=1; done
    [ "$alive" = 0 ] && break
    sleep 0.1
  done
  if [ "$keep_dir" = 0 ]; then
    # A process that has just exited may still have had a file to drop: try again a moment later.
    for _ in 1 2 3 4 5; do rm -rf "$dir" 2>/dev/null && break; sleep 0.2; done
  fi
  echo "server-cluster: stopped" >&2
}
trap cleanup EXIT
trap 'exit 0' INT TERM

# Every child dies with this script, even when the script itself is killed.
run() { setpriv --pdeathsig TERM -- "$@"; }

port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
wait_port() {  # port, seconds
  for _ in $(seq 1 $(( $2 * 20 ))); do
    port_free "$1" || return 0
    sleep 0.05
  done
  return 1
}

# Redis on a free port.
redis_port=""
for _ in $(seq 1 50); do
  p=$(( 20000 + RANDOM % 20000 ))
  if port_free "$p"; then redis_port=$p; break; fi
done
[ -n "$redis_port" ] || { echo "server-cluster: no free port for redis" >&2; exit 1; }
run redis-server --port "$redis_port" --bind 127.0.0.1 --dir "$dir" --appendonly yes --appendfsync always \
  --save "" --daemonize no --logfile "$dir/redis.log" &
pids+=($!)
wait_port "$redis_port" 10 || { echo "server-cluster: redis did not start, see $dir/redis.log" >&2; exit 1; }

# Two nodes on free ports (each prints the port it got).
node_ports=()
for n in 1 2; do
  # nginx in front says who each client is (X-Forwarded-For): the nodes believe it from loopback.
  run "$server" --listen 127.0.0.1:0 --redis "redis://127.0.0.1:$redis_port/0" --trusted-proxy 127.0.0.1 \
    >"$dir/node$n.out" 2>"$dir/node$n.log" &
  pids+=($!)
  for _ in $(seq 1 200); do
    grep -q "listening on" "$dir/node$n.out" 2>/dev/null && break
    sleep 0.05
  done
  p="$(sed -n 's/^pegora-server listening on 127.0.0.1:\([0-9]*\)$/\1/p' "$dir/node$n.out")"
  [ -n "$p" ] || { echo "server-cluster: node $n did not start, see $dir/node$n.log" >&2; exit 1; }
  node_ports+=("$p")
done

# The API always goes to the nodes; with a built page its files are nginx's own, at /.
if [ -f "$site/index.html" ]; then
  site="$(cd "$site" && pwd)"
  site_locations="
    root $site;
    index index.html;
    location / {
      gzip_static on;
      add_header Cache-Control \"no-cache\";
      try_files \$uri \$uri/ =404;
    }
    location ~ \"\\.[0-9a-f]{8,}\\.[a-z]+\$\" {
      gzip_static on;
      add_header Cache-Control \"public, max-age=31536000, immutable\";
    }
    location ~ ^/(drovikapi/|healthz\$|metrics\$) {
      proxy_pass http://pegora;
      proxy_http_version 1.1;
      proxy_set_header Connection \"\";
      proxy_set_header X-Forwarded-For \$proxy_add_x_forwarded_for;
    }"
else
  site_locations="
    location / {
      proxy_pass http://pegora;
      proxy_http_version 1.1;
      proxy_set_header Connection \"\";
      proxy_set_header X-Forwarded-For \$proxy_add_x_forwarded_for;
    }"
fi

{ nginx_private_head "$dir" 2 4096; cat <<CONF
  client_max_body_size 16k;
  client_body_buffer_size 16k;
  upstream pegora {
    server 127.0.0.1:${node_ports[0]};
    server 127.0.0.1:${node_ports[1]};
    keepalive 64;
  }
  include /etc/nginx/mime.types;
  types { application/octet-stream data; }
  server {
    listen 127.0.0.1:$port;
$site_locations
  }
}
CONF
} >"$dir/nginx.conf"
run "$nginx_bin" -p "$dir" -c "$dir/nginx.conf" 2>>"$dir/nginx-error.log" &
pids+=($!)
wait_port "$port" 10 || { echo "server-cluster: nginx did not start on $port, see $dir/nginx-error.log" >&2; exit 1; }

echo "pegora cluster ready on http://127.0.0.1:$port/drovikapi/PegoraAPI" \
  "(nodes ${node_ports[*]}, redis $redis_port, files in $dir)"
[ -f "$site/index.html" ] && echo "browser edition: http://127.0.0.1:$port/ (files of $site)"
wait -n "${pids[@]}" || true
echo "server-cluster: a process ended; stopping the rest" >&2
