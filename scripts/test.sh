#!/usr/bin/env bash
# Builds the runner and runs every test, then does it again with AddressSanitizer and
# UndefinedBehaviorSanitizer, then runs every fuzz target for a bounded time. First it checks the layer order
# of src/'s folders (scripts/layers.sh). Expects the packages of scripts/deps.sh.
#
# Each test program runs whole with its tests in a random order, so that a test that passes only after (or
# before) another shows; both builds play the same order, whose seed is printed (RUNNER_TEST_SEED=N bash
# scripts/test.sh repeats it). Each build's run prints its counts of passed, failed and skipped tests and
# fails on any skip that tests/expected_skips.txt does not list for it. A program still running after 25
# minutes counts as hung.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
seed=${RUNNER_TEST_SEED:-$((RANDOM % 99999 + 1))}

# Prints the names of the skipped tests in the logs given, one a line (gtest lists them at the end of a run).
skipped_tests() {
  awk '$1 == "[" && $2 == "SKIPPED" && $3 == "]" && $4 !~ /^[0-9]+$/ && $5 !~ /^\(/ { sub(/,$/, "", $4); print $4 }' "$@"
}

# Whether tests/expected_skips.txt lets the test NAME skip in the build KIND.
skip_expected() {
  local name=$1 kind=$2 build pattern reason
  while read -r build pattern reason; do
    [[ -z $build || $build == \#* ]] && continue
    [[ $build == any || $build == "$kind" ]] || continue
    [[ $name == $pattern ]] && return 0  # unquoted: a shell pattern
  done <tests/expected_skips.txt
  return 1
}

# run_tests BUILD_DIR KIND: every test program of BUILD_DIR/tests, $jobs at a time, each whole and shuffled
# with $seed; a failing program prints its log. Then the counts, and the skips not expected in KIND.
run_tests() {
  local dir=$1 kind=$2 status=0 unexpected=0 name
  echo "Tests of $dir in random order, seed $seed (RUNNER_TEST_SEED=$seed bash scripts/test.sh repeats it)"
  rm -f "$dir"/tests/test_*.log
  find "$dir/tests" -maxdepth 1 -name 'test_*' -type f -executable | sort | (cd "$dir/tests" && xargs -P "$jobs" -I{} bash -c \
    'p=$(basename "$1"); timeout 1500 "./$p" --gtest_shuffle --gtest_random_seed="$2" >"$p.log" 2>&1 ||
     { echo "FAILED: $p --gtest_shuffle --gtest_random_seed=$2"; cat "$p.log"; exit 1; }' _ {} "$seed") || status=1
  while read -r name; do
    if ! skip_expected "$name" "$kind"; then
      echo "UNEXPECTED SKIP: $name (tests/expected_skips.txt lists the skips allowed)"
      unexpected=$((unexpected + 1))
    fi
  done < <(skipped_tests "$dir"/tests/test_*.log)
  cat "$dir"/tests/test_*.log | awk -v dir="$dir" -v unexpected="$unexpected" '
    /^\[  PASSED  \] [0-9]+ tests?\./ { passed += $4 }
    /^\[  FAILED  \] [0-9]+ tests?, listed below:/ { failed += $4 }
    /^\[  SKIPPED \] [0-9]+ tests?, listed below:/ { skipped += $4 }
    END { printf "%s: %d passed, %d failed, %d skipped (%d not expected)\n", dir, passed, failed, skipped, unexpected }'
  [ "$status" -eq 0 ] && [ "$unexpected" -eq 0 ]
}

# No folder of src/ includes one above it.
bash scripts/layers.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
# A runner small enough to carry its own game data at the game data offset, for the test that plays such a
# runner: only the runner target, optimised for size across units (link-time optimisation), unused sections
# collected and symbols stripped.
cmake -S . -B build-small -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DRUNNER_BENCH=OFF -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON \
  -DCMAKE_C_FLAGS="-ffunction-sections -fdata-sections" -DCMAKE_CXX_FLAGS="-ffunction-sections -fdata-sections" \
  -DCMAKE_EXE_LINKER_FLAGS="-Wl,--gc-sections -s" >/dev/null
cmake --build build-small -j "$jobs" --target runner
export RUNNER_SMALL_EXE=$PWD/build-small/runner

run_tests build default

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRUNNER_SANITIZE=ON -DRUNNER_BENCH=OFF
cmake --build build-sanitize -j "$jobs"
# Mesa's software rasterizer draws on the calling thread: its worker threads, still alive when the leak check
# stops the world at exit, crash the leak checker's tracer.
(export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 LP_NUM_THREADS=0
 run_tests build-sanitize sanitize)

# Every fuzz target for a bounded time on its corpus (a clang build of its own); any finding fails the run.
bash scripts/fuzz.sh
