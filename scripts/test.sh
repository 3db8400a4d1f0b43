#!/usr/bin/env bash
# Builds everything and runs the whole test suite; exits non-zero when any test fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PEGORA_BUILD_DIR:-$root/build}"
# The layering check first: it reads include lines only and fails in well under a second.
bash "$root/scripts/check-layers.sh"
bash "$root/scripts/build.sh"
cd "$build"
ctest --output-on-failure -j"${PEGORA_JOBS:-$(nproc)}" "$@"
