#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (build-fuzz/, AddressSanitizer and UndefinedBehaviorSanitizer
# on, internal checks on) and runs each for SECONDS (default 20) on its corpus in fuzz/corpus/NAME. Any finding
# (crash, sanitizer report, leak, an input slower than 30 s or over 4 GiB) fails the run; the input is kept as
# build-fuzz/findings/NAME-crash-... and the target replays it: build-fuzz/fuzz/fuzz_NAME FILE.
#
#   bash scripts/fuzz.sh            # the bounded run of the test command
#   bash scripts/fuzz.sh 1800       # a longer campaign, half an hour per target
#   FUZZ_TARGETS="compile ds_text" bash scripts/fuzz.sh 600   # some targets only
#
# New inputs that reach new code are kept in build-fuzz/corpus/NAME, never in the repository's corpus: copy the
# ones worth keeping (a finding's input above all) into fuzz/corpus/NAME by hand.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
targets=${FUZZ_TARGETS:-"game_content saved_game ds_text compile input_script ini video picture_file"}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUNNER_FUZZ=ON \
  -DRUNNER_BENCH=OFF -DRUNNER_CHECKS=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target fuzz_targets

mkdir -p build-fuzz/findings
status=0
for name in $targets; do
  mkdir -p "build-fuzz/corpus/$name"
  log="build-fuzz/findings/$name.log"
  # The first folder takes the new inputs; the repository's corpus is only read. The limits leave room for what
  # game code may rightly do: a string of the full 1 GiB, built and copied under AddressSanitizer.
  if build-fuzz/fuzz/fuzz_"$name" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/findings/$name-" "build-fuzz/corpus/$name" "fuzz/corpus/$name" >"$log" 2>&1; then
    echo "fuzz_$name: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log"), no finding"
  else
    echo "FAILED: fuzz_$name found a fault; its report:"
    grep -A40 -E '^==[0-9]+==|runtime error|ALARM|out-of-memory|deadly signal' "$log" | head -80
    status=1
  fi
done
exit "$status"
