#!/usr/bin/env bash
# Builds everything and runs the whole test suite; exits non-zero when any test fails, or when the
# tests left anything in their temporary folder (each run gets a fresh one as TMPDIR).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PEGORA_BUILD_DIR:-$root/build}"
# The layering check first: it reads include lines only and fails in well under a second.
bash "$root/scripts/check-layers.sh"
bash "$root/scripts/build.sh"
cd "$build"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/pegora-tests-XXXXXX")"
# Shared like /tmp (sticky, open to all): some tests run a step as an unprivileged user.
chmod 1777 "$scratch"
trap 'rm -rf "$scratch"' EXIT
TMPDIR="$scratch" ctest --output-on-failure -j"${PEGORA_JOBS:-$(nproc)}" "$@"
if [ -n "$(ls -A "$scratch")" ]; then
  echo "test: the tests left these in their temporary folder:" >&2
  ls -A "$scratch" >&2
  exit 1
fi
