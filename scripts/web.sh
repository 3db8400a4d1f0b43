#!/usr/bin/env bash
# Builds the browser edition (WebAssembly) into build-web/: toolchain, C libraries, game, page.
#
#   bash scripts/web.sh            build (libraries come from the cache after the first run)
#   bash scripts/web.sh --serve    build, then serve it with pegora-server and print the URL
#
# Environment: PEGORA_WEB_CACHE (libraries, toolchain cache, node modules; default
# ~/.cache/pegora-web, outside the clone so a new clone reuses it), PEGORA_WEB_BUILD_DIR
# (default build-web), PEGORA_JOBS, PEGORA_WEB_LISTEN (for --serve, default 127.0.0.1:8790).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${PEGORA_WEB_CACHE:-$HOME/.cache/pegora-web}"
build="${PEGORA_WEB_BUILD_DIR:-$root/build-web}"
jobs="${PEGORA_JOBS:-$(nproc)}"
serve=0
for arg in "$@"; do
  case "$arg" in
    --serve) serve=1 ;;
    *) echo "web.sh: unknown argument $arg" >&2; exit 2 ;;
  esac
done
mkdir -p "$cache"
export WEB_SCRIPTS="$root/scripts/web"
source "$root/scripts/web/toolchain.sh"
web_install_packages
web_toolchain_env "$cache"
source "$root/scripts/web/libraries.sh"
web_build_libraries "$cache" "$jobs"
source "$root/scripts/web/game.sh"
web_build_game "$root" "$build" "$jobs"
if [ "$serve" = 1 ]; then
  exec bash "$root/scripts/web/serve.sh" "$build/site"
fi
