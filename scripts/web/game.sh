# Sourced by scripts/web.sh: builds the game with em++ and assembles the served site.

# $1 repository root, $2 build folder, $3 jobs. The site lands in $2/site. Warnings are not errors
# here (as in the clang sanitizer build): clang reports some that the desktop's GCC does not, and
# the desktop build keeps the code -Werror clean.
web_build_game() {
  local root="$1" build="$2" jobs="$3"
  # Libraries come from the private prefix only, never from the machine's own (native) ones.
  PKG_CONFIG_LIBDIR="$WEB_PREFIX/lib/pkgconfig" PKG_CONFIG_PATH="" \
    emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPEGORA_BUILD_TESTS=OFF \
    -DPEGORA_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="-fexceptions" -DCMAKE_FIND_ROOT_PATH="$WEB_PREFIX" -DPEGORA_WEB_PREFIX="$WEB_PREFIX" \
    -DPEGORA_WERROR=OFF >/dev/null
  cmake --build "$build" -j"$jobs" --target pegora
  python3 "$root/scripts/web/assemble-site.py" "$build/src/app" "$root/src/platform/web/page/index.html" "$build/site"
}
