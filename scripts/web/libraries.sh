# Sourced by scripts/web.sh: builds the game's C libraries for wasm from Debian's source packages
# into a private prefix, once; later runs find them there and build nothing.

# Bump when a recipe below changes, so cached libraries built the old way are made again.
WEB_LIBRARY_RECIPE=2

# Writes a private apt sources folder with a deb-src twin of every configured deb entry (one-line
# and deb822 forms), so apt-get source works without touching the machine's apt configuration.
web_private_sources() {
  local dir="$1" f
  rm -rf "$dir/sources.list.d"
  mkdir -p "$dir/sources.list.d" "$dir/lists/partial"
  : > "$dir/sources.list.d/derived.list"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n -E 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$f" >> "$dir/sources.list.d/derived.list"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # Only stanzas whose Types hold deb; their Types become deb-src.
    awk 'BEGIN { RS=""; ORS="\n\n" }
         { if ($0 ~ /(^|\n)Types:[^\n]*[[:space:]]deb([[:space:]]|\n|$)/ || $0 ~ /(^|\n)Types:[[:space:]]*deb[[:space:]]*(\n|$)/) {
             sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); print } }' "$f" > "$dir/sources.list.d/$(basename "$f")"
  done
}

# apt-get with the private sources and lists only.
web_apt() {
  local dir="$1"; shift
  apt-get -o Dir::Etc::SourceList="$dir/sources.list.d/derived.list" -o Dir::Etc::SourceParts="$dir/sources.list.d" \
    -o Dir::State::Lists="$dir/lists" -o APT::Sandbox::User=root "$@"
}

# Unpacks the Debian source package $2 of the version installed on this machine (its -dev package
# is $3) into $1/src and prints the unpacked folder.
web_fetch_source() {
  local cache="$1" pkg="$2" dev="$3" version
  version="$(apt-cache policy "$dev" | awk '/Candidate:/ { print $2 }')"
  mkdir -p "$cache/src"
  local dir
  dir="$(find "$cache/src" -maxdepth 1 -type d -name "$pkg-*" | head -1)"
  if [ -z "$dir" ] || [ ! -f "$cache/src/$pkg.stamp" ]; then
    if [ ! -f "$cache/apt/updated" ]; then
      web_private_sources "$cache/apt"
      web_apt "$cache/apt" update -qq >&2
      touch "$cache/apt/updated"
    fi
    rm -rf "$cache/src/$pkg"-* "$cache/src/$pkg"_*
    (cd "$cache/src" && web_apt "$cache/apt" source -qq "$pkg=${version}" >&2 2>/dev/null ||
       web_apt "$cache/apt" source -qq "$pkg" >&2)
    touch "$cache/src/$pkg.stamp"
    dir="$(find "$cache/src" -maxdepth 1 -type d -name "$pkg-*" | head -1)"
  fi
  echo "$dir"
}

# SDL2 with only what the game uses in a browser (video, audio, events, timers); no joystick,
# haptic, sensor or HID code, which also keeps the configure step's checks fewer.
web_build_sdl2() {
  local src="$1" jobs="$2" out="$WEB_BUILD_TMP/sdl2"
  rm -rf "$out"
  python3 "$WEB_SCRIPTS/patch-sdl.py" "$src"
  local answers=()
  case "$(dpkg-query -W -f='${Version}' emscripten)" in
    3.1.6*) answers=(-C "$WEB_SCRIPTS/sdl-configure-answers.cmake") ;;
  esac
  emcmake cmake "${answers[@]}" -S "$src" -B "$out" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$WEB_PREFIX" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF \
    -DSDL_HIDAPI=OFF -DSDL_POWER=OFF -DSDL_LOCALE=ON -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF -DSDL_CCACHE=OFF \
    -DSDL_OPENGL=OFF -DSDL_OPENGLES=ON -DSDL_DISKAUDIO=OFF -DSDL_DUMMYAUDIO=ON >&2
  cmake --build "$out" -j"$jobs" >&2
  cmake --install "$out" >&2
}

# FreeType for SDL_ttf, without the optional compressors and shapers (the game's font is plain TTF).
web_build_freetype() {
  local src="$1" jobs="$2" out="$WEB_BUILD_TMP/freetype"
  rm -rf "$out"
  emcmake cmake -S "$src" -B "$out" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$WEB_PREFIX" \
    -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON >&2
  cmake --build "$out" -j"$jobs" >&2
  cmake --install "$out" >&2
}

# Writes $WEB_PREFIX/lib/pkgconfig/$1.pc for a library compiled here without its own build system.
web_write_pc() {
  local name="$1" version="$2" lib="$3" requires="$4"
  mkdir -p "$WEB_PREFIX/lib/pkgconfig"
  cat > "$WEB_PREFIX/lib/pkgconfig/$name.pc" <<PC
prefix=$WEB_PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $name
Description: $name built for wasm
Version: $version
Requires: $requires
Libs: -L\${libdir} -l$lib
Cflags: -I\${includedir}/SDL2
PC
}

# Compiles the C files $3... of $1 into lib$2.a in the sysroot, with the flags in WEB_CFLAGS.
web_archive() {
  local src="$1" lib="$2"; shift 2
  local out="$WEB_BUILD_TMP/$lib" f objs=()
  rm -rf "$out"; mkdir -p "$out"
  for f in "$@"; do
    emcc -O2 -c "$src/$f" -o "$out/${f%.c}.o" $WEB_CFLAGS &
    objs+=("$out/${f%.c}.o")
  done
  wait
  emar rcs "$WEB_PREFIX/lib/lib$lib.a" "${objs[@]}"
}

# SDL_ttf: one source file on FreeType.
web_build_sdl2_ttf() {
  local src="$1"
  WEB_CFLAGS="-I$WEB_PREFIX/include/SDL2 -I$WEB_PREFIX/include/freetype2" web_archive "$src" SDL2_ttf SDL_ttf.c
  install -m 644 "$src/SDL_ttf.h" "$WEB_PREFIX/include/SDL2/"
  web_write_pc SDL2_ttf 2.20.1 "SDL2_ttf -lfreetype" "sdl2"
}

# SDL_image with PNG only, loaded by its bundled stb decoder and saved by its bundled miniz (no libpng).
web_build_sdl2_image() {
  local src="$1"
  WEB_CFLAGS="-I$WEB_PREFIX/include/SDL2 -DLOAD_PNG -DUSE_STBIMAGE" web_archive "$src" SDL2_image \
    IMG.c IMG_png.c IMG_stb.c IMG_bmp.c IMG_gif.c IMG_jpg.c IMG_jxl.c IMG_lbm.c IMG_pcx.c IMG_pnm.c IMG_qoi.c \
    IMG_svg.c IMG_tga.c IMG_tif.c IMG_webp.c IMG_xcf.c IMG_xpm.c IMG_xv.c IMG_xxx.c IMG_avif.c
  install -m 644 "$src/SDL_image.h" "$WEB_PREFIX/include/SDL2/"
  web_write_pc SDL2_image 2.6.3 SDL2_image "sdl2"
}

# SQLite: the amalgamation is made natively from the source tree, then compiled for wasm.
web_build_sqlite() {
  local src="$1" jobs="$2" out="$WEB_BUILD_TMP/sqlite"
  rm -rf "$out"; mkdir -p "$out"
  (cd "$out" && "$src/configure" --disable-tcl >/dev/null && make -j"$jobs" sqlite3.c >/dev/null) >&2
  emcc -O2 -c "$out/sqlite3.c" -o "$out/sqlite3.o" -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 \
    -DSQLITE_DEFAULT_MEMSTATUS=0
  emar rcs "$WEB_PREFIX/lib/libsqlite3.a" "$out/sqlite3.o"
  install -m 644 "$out/sqlite3.h" "$out/sqlite3ext.h" "$WEB_PREFIX/include/"
}

# nlohmann/json and CLI11 are header-only: Debian's headers (and json's CMake package files) are
# copied into the prefix on every run, which takes no time and follows package upgrades.
web_install_headers() {
  mkdir -p "$WEB_PREFIX/include" "$WEB_PREFIX/share/cmake"
  rm -rf "$WEB_PREFIX/include/nlohmann" "$WEB_PREFIX/include/CLI" "$WEB_PREFIX/share/cmake/nlohmann_json"
  cp -a /usr/include/nlohmann /usr/include/CLI "$WEB_PREFIX/include/"
  cp -a /usr/share/cmake/nlohmann_json "$WEB_PREFIX/share/cmake/"
}

# Builds every library that is missing or was built by another recipe; $1 cache, $2 jobs.
web_build_libraries() {
  local cache="$1" jobs="$2" entry name pkg dev dir stamp
  export WEB_BUILD_TMP="$cache/tmp"
  mkdir -p "$WEB_BUILD_TMP" "$WEB_PREFIX/lib" "$WEB_PREFIX/include/SDL2"
  for entry in "sdl2 libsdl2 libsdl2-dev" "freetype freetype libfreetype-dev" \
               "sdl2_ttf libsdl2-ttf libsdl2-ttf-dev" "sdl2_image libsdl2-image libsdl2-image-dev" \
               "sqlite sqlite3 libsqlite3-dev"; do
    read -r name pkg dev <<<"$entry"
    stamp="$WEB_PREFIX/.pegora-$name"
    local want="recipe $WEB_LIBRARY_RECIPE $(dpkg-query -W -f='${Version}' "$dev" 2>/dev/null || echo none)"
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then continue; fi
    echo "web: building $name for wasm" >&2
    local start=$SECONDS
    dir="$(web_fetch_source "$cache" "$pkg" "$dev")"
    "web_build_$name" "$dir" "$jobs"
    echo "web: $name built in $((SECONDS - start)) s" >&2
    echo "$want" > "$stamp"
  done
  web_install_headers
}
