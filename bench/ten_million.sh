#!/usr/bin/env bash
# The ten-million-row case of `make bench`: 500,000 synthetic patients written
# once as one CSV extract into the build's bench-data folder, then every command
# on it, each in a process of its own, with its whole-process time and peak
# memory. `rwd info` is the read; a tool's time beyond the read is its time
# less that of `rwd info`.
# Usage: bench/ten_million.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
rwd="$build/src/cli/rwd"
data="$build/bench-data"
big="$data/sample_10m.csv"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

if [ ! -f "$big" ]; then
  echo "Writing $big once (500,000 patients)..."
  mkdir -p "$data"
  "$rwd" sample --patients 500000 --seed 1 --out "$big" >/dev/null
fi

# Read once beforehand, so that the first command timed does not also wait for the disk.
cat "$big" >/dev/null
echo "Ten million rows: $(du -m "$big" | cut -f1) MB of CSV (targets: read at most 6 s;"
echo "each tool at most 3 s beyond the read; peak memory at most 2048 MB)"
printf '%-20s %9s %13s %9s\n' command seconds "beyond read" "peak MB"
read_seconds=
measure() {
  local name=$1
  shift
  /usr/bin/time -f '%e %M' -o "$out/time" "$rwd" "$@" >/dev/null 2>"$out/stderr" || {
    echo "$name failed:" >&2
    cat "$out/stderr" >&2
    exit 1
  }
  read -r seconds peak_kb <"$out/time"
  [ -n "$read_seconds" ] || read_seconds=$seconds
  awk -v n="$name" -v s="$seconds" -v r="$read_seconds" -v k="$peak_kb" \
    'BEGIN { printf "%-20s %9.2f %13.2f %9d\n", n, s, s - r, k / 1024 }'
}

measure info info "$big"
measure span span "$big" --out "$out/span.csv"
measure ttd ttd "$big" --gap 60 --close 31-12-2024 --out "$out/ttd.csv"
measure km km "$big" --gap 60 --close 31-12-2024
measure cohort cohort "$big"
measure adherence-measures adherence-measures "$big" --out "$out/measures.csv"
measure aggregate aggregate "$big" --group code,drug_id --max ddn,sex --sum mg --out "$out/aggregated.csv"
measure pseudo pseudo "$big" --out "$out/pseudo.csv"
