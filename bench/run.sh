#!/usr/bin/env bash
# `make bench`: the Google Benchmark suite, then the peak memory of one read of
# the million-row sample, measured in a process of its own.
# Usage: bench/run.sh [BUILD_DIR] [benchmark options...]
set -euo pipefail
build=${1:-build}
shift || true

sample="$build/bench-data/sample_1m.xlsx"
if [ ! -f "$sample" ]; then
  mkdir -p "$(dirname "$sample")"
  "$build/src/cli/rwd" sample --patients 50000 --seed 1 --out "$sample" >/dev/null
fi

"$build/bench/rwd_bench" "$@"
if [ -x "$build/bench/rwd_curve_bench" ]; then
  echo
  echo "Enrollment curve window (targets: load and draw under 2 s, pan or zoom replot under 100 ms):"
  "$build/bench/rwd_curve_bench" "$@"
fi

echo
echo "Peak memory of one read of $sample (target: at most 150 MB):"
probe=$("$build/bench/rwd_read_probe" "$sample")
echo "$probe"
peak_kb=$(sed -E 's/.*"peak_kb": ([0-9]+).*/\1/' <<<"$probe")
echo "peak resident memory: $((peak_kb / 1024)) MB"
