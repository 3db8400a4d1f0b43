#!/usr/bin/env bash
# Drives the real program through --automation over a pipe and checks its answers line by line.
# Usage: automation_pipe.sh <path to pegora>
set -euo pipefail
pegora="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

answers="$(printf '%s\n' \
  '{"cmd":"screen"}' \
  '{"cmd":"advance","seconds":1}' \
  '{"cmd":"tap","name":"TapBtn"}' \
  '{"cmd":"bogus"}' \
  'not json' \
  "{\"cmd\":\"screenshot\",\"path\":\"$data/shot.png\"}" \
  '{"cmd":"sounds"}' \
  '{"cmd":"quit"}' \
  | "$pegora" --automation --test-screen --data-dir "$data" --size 540x960 2>"$data/stderr.txt")"

fail() { echo "FAIL: $1"; echo "--- answers"; echo "$answers"; echo "--- stderr"; cat "$data/stderr.txt"; exit 1; }
line() { sed -n "${1}p" <<<"$answers"; }

[ "$(wc -l <<<"$answers")" -eq 8 ] || fail "expected 8 answer lines"
grep -q '"ok":true' <<<"$(line 1)" && grep -q '"screen":"EngineTestScene"' <<<"$(line 1)" || fail "screen"
grep -q '"ok":true' <<<"$(line 2)" || fail "advance"
grep -q '"ok":true' <<<"$(line 3)" || fail "tap"
grep -q '"ok":false' <<<"$(line 4)" && grep -q 'unknown command' <<<"$(line 4)" || fail "unknown command"
grep -q '"ok":false' <<<"$(line 5)" && grep -q 'malformed' <<<"$(line 5)" || fail "malformed line"
grep -q '"ok":true' <<<"$(line 6)" && [ -s "$data/shot.png" ] || fail "screenshot"
grep -q '"clip":"btnpress"' <<<"$(line 7)" || fail "sounds"
grep -q '"ok":true' <<<"$(line 8)" || fail "quit"
# Answers go to stdout only; logs go to stderr.
grep -qv '^{' <<<"$answers" && fail "non-JSON line on stdout"

# The game itself: main menu -> board selection -> first EASY board -> the back key leaves it.
game="$(printf '%s\n' \
  '{"cmd":"screen"}' \
  '{"cmd":"tap","name":"EasyBtn"}' \
  '{"cmd":"advance","seconds":1}' \
  '{"cmd":"screen"}' \
  '{"cmd":"tap","name":"Toast1"}' \
  '{"cmd":"advance","seconds":1}' \
  '{"cmd":"screen"}' \
  '{"cmd":"key","key":"back","down":true}' \
  '{"cmd":"advance","seconds":0.5}' \
  '{"cmd":"key","key":"back","down":false}' \
  '{"cmd":"advance","seconds":0.5}' \
  '{"cmd":"screen"}' \
  '{"cmd":"quit"}' \
  | "$pegora" --automation --data-dir "$data/game" 2>"$data/stderr.txt")"
answers="$game"
grep -q '"screen":"MenuScene"' <<<"$(line 1)" || fail "game starts on the main menu"
grep -q '"screen":"SelectBoardScene"' <<<"$(line 4)" || fail "EASY opens the board selection"
grep -q '"screen":"MatchScene"' <<<"$(line 7)" || fail "a tile opens the match screen"
grep -q '"screen":"MatchScene"' <<<"$(line 12)" && fail "the back key leaves the match"
echo "automation pipe: all answers as expected"
