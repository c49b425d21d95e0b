#!/usr/bin/env bash
# Compiles and runs generated code that sets N distinct variables ("v0 = 0; v1 = 1; ..."), for N from 12,500
# to 100,000, and prints the CPU time of each (best of RUNS runs) and the time per variable: it stays flat
# when compiling and setting variables grow linearly with their number.
# Usage: bench/variables.sh [BUILD_DIR]   (default: build; RUNS=3 by default)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
scriptrun="$build/scriptrun"
runs="${RUNS:-3}"
[ -x "$scriptrun" ] || { echo "no scriptrun in $build (build it first)" >&2; exit 2; }
code="$(mktemp)"
trap 'rm -f "$code"' EXIT
printf "%9s %10s %14s\n" variables cpu "per variable"
for n in 12500 25000 50000 100000; do
  awk -v n="$n" 'BEGIN { for (i = 0; i < n; i++) printf "v%d = %d;\n", i, i }' > "$code"
  best=""
  for ((r = 0; r < runs; r++)); do
    t=$( { TIMEFORMAT="%3U %3S"; time "$scriptrun" "$code" > /dev/null; } 2>&1 | tail -1 | awk '{ printf "%.3f", $1 + $2 }')
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best="$t"; fi
  done
  printf "%9d %9ss %11.2f us\n" "$n" "$best" "$(awk -v t="$best" -v n="$n" 'BEGIN { print t * 1e6 / n }')"
done
