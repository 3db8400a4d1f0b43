#!/usr/bin/env bash
# Builds the whole project with clang, AddressSanitizer and UBSan into build-asan/ (or
# $PEGORA_ASAN_BUILD_DIR), runs the whole test suite there, then runs each libFuzzer target for
# $PEGORA_FUZZ_SECONDS seconds (default 30; 0 skips fuzzing) from its seed corpus. Exits non-zero
# on any test failure, sanitizer report or fuzzer crash; a crashing input is kept in
# build-asan/fuzz-findings/<target>/.
#
#   bash scripts/sanitize.sh                      # suite + 30 s per fuzzer
#   PEGORA_FUZZ_SECONDS=600 bash scripts/sanitize.sh
#   bash scripts/sanitize.sh -R Legacy            # extra arguments go to ctest
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PEGORA_ASAN_BUILD_DIR:-$root/build-asan}"
seconds="${PEGORA_FUZZ_SECONDS:-30}"
bash "$root/scripts/setup.sh"

# Warnings stay warnings here: clang's set differs from the compiler the normal build is held to.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DPEGORA_SANITIZE=ON -DPEGORA_FUZZ=ON -DPEGORA_WERROR=OFF -DPEGORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"

# Every finding stops the process that made it; leaks of system libraries (fontconfig, SDL's
# drivers) are not the game's and are suppressed by name.
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1:check_initialization_order=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

(cd "$build" && ctest --output-on-failure -j"$(nproc)" "$@")

if [ "$seconds" -gt 0 ]; then
  findings="$build/fuzz-findings"
  for target in BoardLines RoundStrings LegacyDatabase Automation HttpRequest; do
    corpus="$build/fuzz-corpus/$target"
    mkdir -p "$corpus" "$findings/$target"
    # The fuzzer adds what it finds to its working corpus; the seeds in the tree stay as they are.
    cp -n "$root/fuzz/corpus/$target/"* "$corpus/" 2>/dev/null || true
    echo "fuzz_$target: ${seconds}s"
    (cd "$findings/$target" &&
      "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=4096 \
        -print_final_stats=1 "$corpus" 2>&1 | tail -n 12)
  done
fi
