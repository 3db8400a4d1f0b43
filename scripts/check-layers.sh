#!/usr/bin/env bash
# Fails when a source file includes a layer above its own, or a library header where it does not
# belong. Reads the #include lines of src/ and server/ only; takes well under a second.
#
# The game's layers, from the bottom up (a file may include its own layer and those below):
#   rules < persistence < shell < screens = multiplayer < tools < app
# engine and platform know nothing of the game: platform includes only platform/, engine only
# engine/ and platform/; rules may use platform/ but not engine/. Further rules:
#   - multiplayer/protocol (the message library shared with the match server) includes only
#     itself and platform/Json.h;
#   - server/ includes only server/ and multiplayer/protocol/;
#   - tools/art_generator builds on its own (libpng only) and includes only shell/PegoraHowToPlayPages.h;
#   - SDL only under platform/sdl, platform/headless and platform/web; SQLite only in persistence
#     and the SQLite-backed store; libcurl only under platform/http; emscripten only under
#     platform/web and in the app's browser start-up (app/Web*.cpp, app/BrowserLoop.*).
# Usage: scripts/check-layers.sh [repository root]
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$root"

# Prints "file:line:header" for every quoted or angle-bracket include of the given folders.
includes() {
  grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$@" 2>/dev/null |
    sed -E 's/^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]+)[">].*/\1:\2:\3/'
}

declare -A RANK=([rules]=1 [persistence]=2 [shell]=3 [screens]=4 [multiplayer]=4 [tools]=5 [app]=6)

failures=0
fail() {
  echo "layering: $1" >&2
  failures=$((failures + 1))
}

dirs=(src)
[ -d server ] && dirs+=(server)

while IFS=: read -r file line header; do
  [ -n "$header" ] || continue
  where="$file:$line includes $header"
  # Third-party headers with a fixed home.
  case "$header" in
    SDL.h | SDL2/* | SDL_*.h)
      case "$file" in src/platform/sdl/* | src/platform/headless/* | src/platform/web/*) ;; *) fail "$where (SDL only under platform/sdl, platform/headless and platform/web)" ;; esac
      continue ;;
    emscripten.h | emscripten/*)
      case "$file" in src/platform/web/* | src/app/Web*.cpp | src/app/BrowserLoop.*) ;; *) fail "$where (emscripten only under platform/web and the app's browser start-up)" ;; esac
      continue ;;
    sqlite3.h)
      case "$file" in src/persistence/* | src/platform/SqlitePreferenceStore.*) ;; *) fail "$where (SQLite only in persistence and the SQLite-backed store)" ;; esac
      continue ;;
    curl/*)
      case "$file" in src/platform/http/*) ;; *) fail "$where (libcurl only under platform/http)" ;; esac
      continue ;;
  esac
  # Only includes rooted at a folder of src/ (or server/) are layered.
  target="${header%%/*}"
  [ "$target" != "$header" ] || continue
  case "$target" in
    rules | persistence | shell | screens | multiplayer | tools | app | engine | platform | server) ;;
    *) continue ;;
  esac
  case "$file" in
    server/*)
      case "$header" in server/* | multiplayer/protocol/*) ;; *) fail "$where (the match server includes only server/ and multiplayer/protocol/)" ;; esac
      continue ;;
    src/multiplayer/protocol/*)
      case "$header" in multiplayer/protocol/* | platform/Json.h) ;; *) fail "$where (the protocol library includes only itself and platform/Json.h)" ;; esac
      continue ;;
    src/tools/art_generator/*)
      [ "$header" = "shell/PegoraHowToPlayPages.h" ] || fail "$where (the art generator builds alone: only shell/PegoraHowToPlayPages.h)"
      continue ;;
  esac
  own="${file#src/}"
  own="${own%%/*}"
  case "$own" in
    platform)
      [ "$target" = platform ] || fail "$where (platform knows nothing of the game or the engine)"
      continue ;;
    engine)
      case "$target" in engine | platform) ;; *) fail "$where (the engine knows nothing of the game)" ;; esac
      continue ;;
  esac
  mine="${RANK[$own]:-}"
  [ -n "$mine" ] || continue
  case "$target" in
    platform) continue ;;
    engine)
      [ "$own" != rules ] || fail "$where (rules use platform services, not the engine)"
      continue ;;
    server) fail "$where (only the match server includes server/)"; continue ;;
  esac
  theirs="${RANK[$target]}"
  if [ "$theirs" -gt "$mine" ]; then
    fail "$where ($own may not include the layer above it: $target)"
  fi
done < <(includes "${dirs[@]}")

if [ "$failures" -gt 0 ]; then
  echo "layering: $failures include(s) against the layers" >&2
  exit 1
fi
echo "layering: ok"
