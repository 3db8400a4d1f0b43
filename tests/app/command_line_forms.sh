#!/usr/bin/env bash
# The program's command-line contract as a shell sees it: --version on stdout with exit 0, and a
# usage error (game options or a catalogue command) as two lines on stderr with exit 2 and
# nothing on stdout. Usage: command_line_forms.sh <path to pegora> <version>
set -euo pipefail
pegora="$1"
version="$2"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$pegora" --version >"$out/stdout" 2>"$out/stderr" || fail "--version exited $?"
[ "$(cat "$out/stdout")" = "pegora $version" ] || fail "--version printed '$(cat "$out/stdout")'"
[ ! -s "$out/stderr" ] || fail "--version wrote to stderr"

# arguments | program named in the message | what is wrong
while IFS='|' read -r args program message; do
  code=0
  # shellcheck disable=SC2086
  "$pegora" $args >"$out/stdout" 2>"$out/stderr" || code=$?
  [ "$code" = 2 ] || fail "'$args' exited $code, not 2"
  [ ! -s "$out/stdout" ] || fail "'$args' wrote to stdout"
  expected="$program: $message
Try '$program --help' for more information."
  [ "$(cat "$out/stderr")" = "$expected" ] || fail "'$args' said: $(cat "$out/stderr")"
done <<'CASES'
--bogus|pegora|unknown option '--bogus'
--size 10x10|pegora|--size wants WIDTHxHEIGHT between 64 and 8192, got "10x10"
--headless --lang|pegora|option '--lang' needs a value
frobnicate|pegora|unexpected argument 'frobnicate'
help frobnicate|pegora|unknown command 'frobnicate'
show --diff EASY|pegora show|option '--board' is required
count --seed 1|pegora count|unknown option '--seed'
par --check=yes|pegora par|option '--check' takes no value
CASES
echo ok
