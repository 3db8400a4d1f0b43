#!/usr/bin/env bash
# Builds the game and runs it. Extra arguments go to the program (try --help).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PEGORA_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh" --target pegora >&2
exec "$build/src/app/pegora" "$@"
