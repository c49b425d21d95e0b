#!/usr/bin/env bash
# Builds the runner and runs every test, then does it again with AddressSanitizer and
# UndefinedBehaviorSanitizer. Expects the packages of scripts/deps.sh.
#
# The first run plays each test program whole with its tests in a random order, so that a test that passes
# only after (or before) another shows. The order's seed is printed; RUNNER_TEST_SEED=N repeats an order.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"

seed=${RUNNER_TEST_SEED:-$((RANDOM % 99999 + 1))}
echo "Unit tests in random order, seed $seed (RUNNER_TEST_SEED=$seed bash scripts/test.sh repeats it)"
programs=$(find build/tests -maxdepth 1 -name 'test_*' -type f -executable | sort)
# Each program writes its log beside it; a failing one prints its log.
status=0
printf '%s\n' $programs | (cd build/tests && xargs -P "$jobs" -I{} bash -c \
  'p=$(basename "$1"); "./$p" --gtest_shuffle --gtest_random_seed="$2" >"$p.log" 2>&1 ||
   { echo "FAILED: $p --gtest_shuffle --gtest_random_seed=$2"; cat "$p.log"; exit 1; }' _ {} "$seed") || status=1
cat build/tests/test_*.log | awk -v seed="$seed" '
  /^\[  PASSED  \] [0-9]+ tests?\./ { passed += $4 }
  /^\[  FAILED  \] [0-9]+ tests?, listed below:/ { failed += $4 }
  END { printf "random order (seed %s): %d passed, %d failed\n", seed, passed, failed }' 
[ "$status" -eq 0 ] || exit 1

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRUNNER_SANITIZE=ON -DRUNNER_BENCH=OFF
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

# Every fuzz target for a bounded time on its corpus (a clang build of its own); any finding fails the run.
bash scripts/fuzz.sh 25
