#!/usr/bin/env bash
# Budgets of the browser edition in headless Chromium: first load (bytes, first drawn frame), CPU
# while dragging a pin, frames and CPU of idle screens. Builds the page and the server if missing.
# Usage: bench/web_budget.sh   (PEGORA_BENCH_RUNS: first loads per profile, default 5)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${PEGORA_WEB_CACHE:-$HOME/.cache/pegora-web}"
build="${PEGORA_BUILD_DIR:-$root/build}"
site="${PEGORA_WEB_BUILD_DIR:-$root/build-web}/site"
[ -x "$build/server/pegora-server" ] || bash "$root/scripts/build.sh" --target pegora-server >/dev/null
[ -f "$site/index.html" ] || bash "$root/scripts/web.sh"
# The test's node modules (puppeteer-core), installed by the test script when missing.
[ -d "$cache/node/node_modules/puppeteer-core" ] || bash "$root/scripts/web-test.sh" single_player >/dev/null
NODE_PATH="$cache/node/node_modules" PEGORA_BUILD_DIR="$build" PEGORA_WEB_SITE="$site" node "$root/bench/web_budget.js"
