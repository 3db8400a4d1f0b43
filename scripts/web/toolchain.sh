# Sourced by scripts/web.sh: installs the browser toolchain and sets up a private emscripten config.

# Debian packages of the browser build and its tests; apt-get only when one is missing.
web_install_packages() {
  local packages=(emscripten chromium dpkg-dev npm python3 fonts-dejavu-core nlohmann-json3-dev libcli11-dev)
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  # npm is only needed when the machine has no npm of its own.
  if command -v npm >/dev/null; then
    local keep=() m
    for m in "${missing[@]}"; do [ "$m" = npm ] || keep+=("$m"); done
    missing=("${keep[@]}")
  fi
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "web: installing ${missing[*]}" >&2
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# Exports what emcc, em++ and emcmake need; $1 is the cache folder.
web_toolchain_env() {
  local cache="$1"
  local version
  version="$(dpkg-query -W -f='${Version}' emscripten)"
  # One toolchain cache per emscripten version, so an upgrade never mixes libraries.
  export WEB_EMCACHE="$cache/emscripten-${version//[^A-Za-z0-9.]/_}"
  # The game's libraries go to a prefix of their own: naming emcc's sysroot as an include folder
  # (as their pkg-config and CMake files would) breaks the order of its C and C++ headers.
  export WEB_PREFIX="$WEB_EMCACHE/prefix"
  # emcc's JavaScript tools need Debian's node modules (acorn and friends), not the machine's node's.
  export NODE_PATH=/usr/share/nodejs
  if [ ! -f "$WEB_EMCACHE/ready" ]; then
    rm -rf "$WEB_EMCACHE"
    mkdir -p "$WEB_EMCACHE/ports"
    # Debian's system cache is frozen (building into it fails), so emcc gets a private copy of it
    # (a real copy: emcc and library installs write into it, which must never reach the package).
    cp -a --reflink=auto /usr/share/emscripten/cache "$WEB_EMCACHE/cache"
    rm -f "$WEB_EMCACHE/cache/cache.lock"
    # The packaged config with the cache unfrozen and pointed at the private copy; ports (which
    # download from the internet) are never used, their folder only keeps emcc from the system one.
    sed -e 's/^FROZEN_CACHE.*/FROZEN_CACHE = False/' /usr/share/emscripten/.emscripten > "$WEB_EMCACHE/config"
    printf "\nCACHE = '%s'\nPORTS = '%s'\n" "$WEB_EMCACHE/cache" "$WEB_EMCACHE/ports" >> "$WEB_EMCACHE/config"
    touch "$WEB_EMCACHE/ready"
  fi
  export EM_CONFIG="$WEB_EMCACHE/config"
  export EM_CACHE="$WEB_EMCACHE/cache"
  export PATH="/usr/share/emscripten:$PATH"
}
