#!/usr/bin/env bash
# Configures and builds the project into build/ (or $PEGORA_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PEGORA_BUILD_DIR:-$root/build}"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE="${PEGORA_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$build" -j"${PEGORA_JOBS:-$(nproc)}" "$@"
