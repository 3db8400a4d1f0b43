#!/usr/bin/env bash
# Builds the art generator and regenerates assets/sprites/*.png and assets/sounds/*.wav.
# The output is deterministic: running it twice gives identical files.
# Usage: scripts/generate-art.sh [--contact-sheet <png>]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PEGORA_ART_BUILD_DIR:-$root/build-art/tool}"

# The tool is its own small CMake project so that it builds even when the rest
# of the tree does not (it needs only libpng and a C++20 compiler).
wrapper="$build/src"
mkdir -p "$wrapper"
cat >"$wrapper/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.20)
project(PegoraArt CXX)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
add_compile_options(-Wall -Wextra -Werror)
add_subdirectory("$root/src/tools/art_generator" art_generator)
CMAKE
cmake -S "$wrapper" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target pegora-art >/dev/null

# Start from empty folders of generated files so a renamed sprite leaves nothing behind.
rm -f "$root"/assets/sprites/*.png "$root"/assets/sounds/*.wav
"$build/art_generator/pegora-art" "$root/assets" "$@"
