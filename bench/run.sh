#!/usr/bin/env bash
# `make bench`: the Google Benchmark suite, then the peak memory of one read and
# one save of the million-row sample, and the whole-process time of writing it,
# each measured in a process of its own; last, the ten-million-row case
# (RWD_BENCH_10M=0 leaves it out).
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

if [ -x "$build/bench/rwd_report_bench" ]; then
  echo
  echo "PDF report of the sample beyond its analyses (target: under 5 s, a small file):"
  "$build/bench/rwd_report_bench" "$@"
fi

echo
echo "Peak memory of one read of $sample (target: at most 150 MB):"
probe=$("$build/bench/rwd_read_probe" "$sample")
echo "$probe"
peak_kb=$(sed -E 's/.*"peak_kb": ([0-9]+).*/\1/' <<<"$probe")
echo "peak resident memory: $((peak_kb / 1024)) MB"

echo
echo "One save of the table of $sample (targets: at least 4.5 M cells/s, at most 200 MB):"
probe=$("$build/bench/rwd_write_probe" "$sample" "$build/bench-data/written_probe.xlsx")
rm -f "$build/bench-data/written_probe.xlsx"
echo "$probe"
field() { sed -E "s/.*\"$1\": ([0-9.e+-]+).*/\1/" <<<"$probe"; }
awk -v r="$(field rows)" -v c="$(field columns)" -v s="$(field seconds)" -v k="$(field peak_kb)" \
  'BEGIN { printf "written: %.2f M cells/s; peak resident memory: %d MB\n", r * c / s / 1e6, k / 1024 }'

echo
# Written by rwd_bench's BM_ReadCsv on its first run.
csv="$build/bench-data/sample_1m.csv"
if [ -f "$csv" ]; then
  echo "Peak memory of one read of $csv (target: at most 150 MB):"
  probe=$("$build/bench/rwd_read_probe" "$csv")
  echo "$probe"
  echo "Whole process: rwd info on $csv (target: at most 0.6 s):"
  start=$(date +%s.%N)
  "$build/src/cli/rwd" info "$csv" >/dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f s\n", b - a }'
fi

echo
echo "Whole process: rwd sample --patients 50000 (target: at most 2.0 s):"
out="$build/bench-data/sample_timed.xlsx"
start=$(date +%s.%N)
"$build/src/cli/rwd" sample --patients 50000 --seed 1 --out "$out" >/dev/null
end=$(date +%s.%N)
rm -f "$out"
awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f s\n", b - a }'

if [ "${RWD_BENCH_10M:-1}" != 0 ]; then
  echo
  bash bench/ten_million.sh "$build"
fi
