#!/usr/bin/env bash
# Runs the interpreter benchmarks through scriptrun and the same programs through lua5.4, printing for each
# the result, the CPU time (user + system, best of RUNS runs) and the ratio scriptrun / lua. A program's
# scripts are the files NAME.script.SCRIPT.txt beside it.
# Usage: bench/interpreter.sh [BUILD_DIR]   (default: build; RUNS=3 by default)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
scriptrun="$build/scriptrun"
runs="${RUNS:-3}"
[ -x "$scriptrun" ] || { echo "no scriptrun in $build (build it first)" >&2; exit 2; }
command -v lua5.4 >/dev/null || { echo "lua5.4 is not installed" >&2; exit 2; }

# Best CPU time in seconds of `runs` runs of the command; the program's output goes to $out.
best_time() {
  local best="" t
  for ((r = 0; r < runs; r++)); do
    t=$( { TIMEFORMAT="%3U %3S"; time "$@" > "$out"; } 2>&1 | tail -1 | awk '{ printf "%.3f", $1 + $2 }')
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best="$t"; fi
  done
  echo "$best"
}

out="$(mktemp)"
trap 'rm -f "$out"' EXIT
status=0
printf "%-11s %14s %10s %10s %7s\n" program result scriptrun lua ratio
for name in arithmetic sieve matrix structures fib strings; do
  scripts=()
  for file in "$here/interpreter/$name".script.*.txt; do
    [ -e "$file" ] || continue
    script="${file##*/$name.script.}"
    scripts+=(--script "${script%.txt}=$file")
  done
  ours=$(best_time "$scriptrun" "$here/interpreter/$name.txt" "${scripts[@]}")
  result=$(cat "$out")
  theirs=$(best_time lua5.4 "$here/interpreter/$name.lua")
  expected=$(cat "$out")
  ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  printf "%-11s %14s %9ss %9ss %7s\n" "$name" "$result" "$ours" "$theirs" "$ratio"
  if [ "$result" != "$expected" ]; then echo "  result differs from lua: $expected" >&2; status=1; fi
done
exit $status
