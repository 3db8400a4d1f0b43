#!/usr/bin/env bash
# Start-up benchmark: time to the first drawn frame and peak memory of the game against a bare SDL2
# program that opens the same window and draws one frame. Both run under Xvfb with /usr/bin/time -v.
# Usage: bench/startup.sh [runs]   (builds the pegora target into $PEGORA_BUILD_DIR or build/)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PEGORA_BUILD_DIR:-$root/build}"
runs="${1:-5}"
bash "$root/scripts/build.sh" --target pegora >&2
mkdir -p "$build/bench"
baseline="$build/bench/sdl_baseline"
cc -O2 -o "$baseline" "$root/bench/baseline/sdl_baseline.c" $(pkg-config --cflags --libs sdl2)
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

# Runs one program under Xvfb $runs times; prints median in-process ms, median wall s, max RSS kB.
measure() {
  local label="$1"; shift
  local inner=() wall=() rss=()
  for _ in $(seq "$runs"); do
    local out err
    out="$(mktemp)"; err="$(mktemp)"
    xvfb-run -a -s "-screen 0 1080x1920x24" /usr/bin/time -v "$@" >"$out" 2>"$err" || true
    inner+=("$(grep -ho 'first frame drawn after [0-9.]* ms' "$out" "$err" | grep -o '[0-9.]*' | head -1)")
    wall+=("$(awk -F': ' '/Elapsed \(wall clock\)/{n=split($2,a,":"); s=0; for(i=1;i<=n;i++) s=s*60+a[i]; print s}' "$err")")
    rss+=("$(awk -F': ' '/Maximum resident set size/{print $2}' "$err")")
    rm -f "$out" "$err"
  done
  median() { printf '%s\n' "$@" | grep -v '^$' | sort -g | awk '{a[NR]=$1} END{if(NR) print a[int((NR+1)/2)]; else print "n/a"}'; }
  last_first="$(median "${inner[@]}")"
  last_rss="$(median "${rss[@]}")"
  printf '%-10s first frame %8s ms   wall %6s s   peak RSS %8s kB\n' "$label" \
    "$last_first" "$(median "${wall[@]}")" "$last_rss"
}

measure "sdl2-bare" "$baseline"
bare_first="$last_first" bare_rss="$last_rss"
measure "pegora" "$build/src/app/pegora" --data-dir "$data" --startup-probe
# The targets: first drawn frame and peak memory each within twice the bare program's.
awk -v f="$last_first" -v bf="$bare_first" -v r="$last_rss" -v br="$bare_rss" 'BEGIN{
  if (bf + 0 <= 0 || br + 0 <= 0) { print "ratio: n/a (no baseline measured)"; exit 1 }
  printf "ratio to sdl2-bare: first frame %.2fx, peak RSS %.2fx (target: each under 2x)\n", f / bf, r / br
  exit (f / bf < 2 && r / br < 2) ? 0 : 1 }'
