#!/usr/bin/env bash
# Runs the browser edition's tests in headless Chromium (tests/web/*.test.js): each starts its own
# pegora-server --web-root on a free loopback port and stops it after. Builds what is missing: the
# desktop programs (build/, for the server and the headless player) and the page (build-web/).
#   bash scripts/web-test.sh [NAME...]   NAME: a test file's name without .test.js (default: all)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${PEGORA_WEB_CACHE:-$HOME/.cache/pegora-web}"
build="${PEGORA_BUILD_DIR:-$root/build}"
site="${PEGORA_WEB_BUILD_DIR:-$root/build-web}/site"
[ -x "$build/server/pegora-server" ] && [ -x "$build/src/app/pegora" ] ||
  bash "$root/scripts/build.sh" --target pegora-server pegora >/dev/null
[ -f "$site/index.html" ] || bash "$root/scripts/web.sh"
# puppeteer-core from the npm registry, kept outside the clone; it drives Debian's chromium.
modules="$cache/node"
mkdir -p "$modules"
if ! cmp -s "$root/tests/web/package.json" "$modules/package.json"; then
  cp "$root/tests/web/package.json" "$modules/package.json"
  (cd "$modules" && npm install --no-audit --no-fund --loglevel=error >&2)
fi
export NODE_PATH="$modules/node_modules" PEGORA_BUILD_DIR="$build" PEGORA_WEB_SITE="$site"
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in "$root"/tests/web/*.test.js; do names+=("$(basename "$f" .test.js)"); done
fi
failed=0
for name in "${names[@]}"; do
  echo "web-test: $name"
  node "$root/tests/web/$name.test.js" || failed=1
done
exit "$failed"
