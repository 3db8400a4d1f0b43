#!/usr/bin/env bash
# Builds one tiny tree per fault, runs the layering check on it and expects a failure naming the
# file; a clean tree (every allowed kind of include) must pass.
set -euo pipefail
check="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0

# tree <name> <file> <include line>...: a tree whose one file holds the given include lines.
tree() {
  local name="$1" file="$2"
  shift 2
  mkdir -p "$work/$name/$(dirname "$file")"
  printf '%s\n' "$@" >"$work/$name/$file"
}

expect_fail() {
  local name="$1" file="$2"
  if out="$(bash "$check" "$work/$name" 2>&1)"; then
    echo "FAIL: $name passed the check"; status=1
  elif ! grep -q "$file" <<<"$out"; then
    echo "FAIL: $name: the message does not name $file: $out"; status=1
  fi
}

tree shell_up src/shell/A.cpp '#include "screens/match/MatchSceneManager.h"'
tree rules_up src/rules/A.h '#include "persistence/PegoraPrefsManager.h"'
tree rules_engine src/rules/A.cpp '#include "engine/View.h"'
tree screens_app src/screens/menus/A.cpp '#include "app/Options.h"'
tree multiplayer_tools src/multiplayer/A.cpp '#include "tools/board_generator/PegoraBoardGenerator.h"'
tree engine_game src/engine/A.cpp '#include "shell/PegoraGameManager.h"'
tree platform_engine src/platform/A.cpp '#include "engine/Math.h"'
tree sdl_outside src/engine/A.cpp '#include <SDL.h>'
tree sqlite_outside src/shell/A.cpp '#include <sqlite3.h>'
tree curl_outside src/multiplayer/A.cpp '#include <curl/curl.h>'
tree protocol_engine src/multiplayer/protocol/A.h '#include "engine/View.h"'
tree protocol_platform src/multiplayer/protocol/A.h '#include "platform/Services.h"'
tree server_rules server/A.cpp '#include "rules/PegoraCurrentMatch.h"'
tree server_platform server/A.cpp '#include "platform/Log.h"'
tree art_engine src/tools/art_generator/A.cpp '#include "engine/Image.h"'
tree game_server src/app/A.cpp '#include "server/RuleBook.h"'
tree emscripten_outside src/app/AppMain.cpp '#include <emscripten.h>'
tree emscripten_shell src/shell/A.cpp '#include <emscripten/fetch.h>'
for t in shell_up:src/shell/A.cpp rules_up:src/rules/A.h rules_engine:src/rules/A.cpp \
         screens_app:src/screens/menus/A.cpp multiplayer_tools:src/multiplayer/A.cpp \
         engine_game:src/engine/A.cpp platform_engine:src/platform/A.cpp sdl_outside:src/engine/A.cpp \
         sqlite_outside:src/shell/A.cpp curl_outside:src/multiplayer/A.cpp \
         protocol_engine:src/multiplayer/protocol/A.h protocol_platform:src/multiplayer/protocol/A.h \
         server_rules:server/A.cpp server_platform:server/A.cpp art_engine:src/tools/art_generator/A.cpp \
         game_server:src/app/A.cpp emscripten_outside:src/app/AppMain.cpp emscripten_shell:src/shell/A.cpp; do
  expect_fail "${t%%:*}" "${t#*:}"
done

# Allowed: down the layers, the same layer, engine and platform from above rules, the fixed homes.
tree clean src/app/A.cpp '#include "screens/match/MatchScene.h"' '#include "multiplayer/X.h"' \
  '#include "tools/board_generator/G.h"' '#include "engine/View.h"' '#include <vector>'
tree clean src/screens/match/B.cpp '#include "multiplayer/Y.h"' '#include "shell/S.h"' '#include "rules/R.h"' \
  '#include "persistence/P.h"' '#include "engine/E.h"' '#include "platform/Services.h"' '#include "Local.h"'
tree clean src/rules/C.cpp '#include "platform/Services.h"' '#include "rules/D.h"'
tree clean src/engine/D.cpp '#include "platform/Renderer.h"'
tree clean src/platform/sdl/E.cpp '#include <SDL.h>' '#include "platform/Window.h"'
tree clean src/persistence/F.cpp '#include <sqlite3.h>'
tree clean src/platform/SqlitePreferenceStore.cpp '#include <sqlite3.h>'
tree clean src/platform/http/G.cpp '#include <curl/curl.h>'
tree clean src/platform/web/W.cpp '#include <emscripten/fetch.h>' '#include <SDL.h>' '#include "platform/Http.h"'
tree clean src/app/WebAppMain.cpp '#include <emscripten.h>' '#include "engine/Engine.h"'
tree clean src/app/BrowserLoop.cpp '#include <emscripten/html5.h>'
tree clean src/multiplayer/protocol/H.h '#include "platform/Json.h"' '#include "multiplayer/protocol/I.h"'
tree clean server/J.cpp '#include "multiplayer/protocol/K.h"' '#include "server/L.h"' '#include <hiredis/hiredis.h>'
tree clean src/tools/art_generator/M.cpp '#include "shell/PegoraHowToPlayPages.h"' '#include "Canvas.h"'
if ! out="$(bash "$check" "$work/clean" 2>&1)"; then
  echo "FAIL: the clean tree was refused: $out"; status=1
fi
exit "$status"
