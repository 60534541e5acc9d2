#!/usr/bin/env bash
# Builds the worksheet reader's fuzzer (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz and runs it for SECONDS (default 60).
# Exits non-zero when the fuzzer finds a crash, a leak or a broken invariant;
# the input that did it is left in build-fuzz/ as crash-*, leak-* or timeout-*.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DRWD_FUZZ=ON -DRWD_GUI=OFF -DRWD_TESTS=OFF -DRWD_BENCH=OFF >/dev/null
cmake --build build-fuzz --target sheet_scanner_fuzzer

# New inputs go to the first folder; the committed seeds stay as they are.
mkdir -p build-fuzz/corpus
build-fuzz/fuzz/sheet_scanner_fuzzer -max_total_time="$seconds" -timeout=10 \
  -rss_limit_mb=2048 -max_len=16384 -dict=fuzz/sheet.dict -print_final_stats=1 \
  -artifact_prefix=build-fuzz/ build-fuzz/corpus fuzz/corpus
