#!/usr/bin/env bash
# Times a whole read of one sample workbook by rwd (the read probe), by pandas
# (read_excel with openpyxl) and by R's readxl, on the same file in one run;
# with --write, a save of the same rows by rwd (the write probe) and by pandas
# (to_excel, with XlsxWriter when installed, else openpyxl).
# Usage: bench/compare_peers.sh [--install] [--write] [--patients N] [BUILD_DIR]
#   --install     apt-install the peers that are missing (python3-pandas,
#                 python3-openpyxl, python3-xlsxwriter, r-cran-readxl)
#   --write       compare saving instead of reading; the sample is then of
#                 10,000 patients unless --patients says otherwise, since
#                 pandas takes minutes on a million rows
#   --patients N  a sample of N patients (about 20 N rows) instead of the
#                 million-row one (50,000 patients)
set -euo pipefail

install=no
write=no
patients=
build=build
while [ $# -gt 0 ]; do
  case "$1" in
    --install) install=yes ;;
    --write) write=yes ;;
    --patients) patients=$2; shift ;;
    --patients=*) patients=${1#*=} ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    *) build=$1 ;;
  esac
  shift
done

# Debian's own python3: a python3 earlier in PATH may lack the Debian modules.
python=/usr/bin/python3

if [ "$install" = yes ]; then
  "$(dirname "$0")/../scripts/install-deps.sh" python3-pandas python3-openpyxl python3-xlsxwriter \
    r-cran-readxl
fi

if [ -z "$patients" ]; then
  if [ "$write" = yes ]; then patients=10000; else patients=50000; fi
fi
if [ "$patients" = 50000 ]; then
  file="$build/bench-data/sample_1m.xlsx"
else
  file="$build/bench-data/sample_${patients}p.xlsx"
fi
if [ ! -f "$file" ]; then
  mkdir -p "$(dirname "$file")"
  "$build/src/cli/rwd" sample --patients "$patients" --seed 1 --out "$file" >/dev/null
fi
cat "$file" >/dev/null  # every tool starts from a file in the page cache

if [ "$write" = yes ]; then
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
  probe=$("$build/bench/rwd_write_probe" "$file" "$out/rwd.xlsx")
  field() { sed -E "s/.*\"$1\": ([0-9.e+-]+).*/\1/" <<<"$probe"; }
  rows=$(field rows)
  cells=$((rows * $(field columns)))
  ours=$(field seconds)
  pandas=$("$python" - "$file" "$out/pandas.xlsx" <<'PY' 2>/dev/null || echo "-"
import importlib.util, sys, time
import pandas
frame = pandas.read_excel(sys.argv[1], engine="openpyxl")
engine = "xlsxwriter" if importlib.util.find_spec("xlsxwriter") else "openpyxl"
start = time.perf_counter()
frame.to_excel(sys.argv[2], index=False, engine=engine)
print(time.perf_counter() - start)
PY
)
  echo "Saving the rows of $file ($rows rows, $cells cells)"
  printf '%-8s %10s %14s %10s %10s\n' tool seconds cells/s "x rwd" MB
  for tool in rwd pandas; do
    seconds=$ours; file_out="$out/rwd.xlsx"
    [ "$tool" = pandas ] && { seconds=$pandas; file_out="$out/pandas.xlsx"; }
    if [ "$seconds" = "-" ]; then
      printf '%-8s %10s %14s %10s %10s\n' "$tool" "n/a" "-" "-" "-"
    else
      awk -v t="$tool" -v s="$seconds" -v c="$cells" -v o="$ours" -v b="$(stat -c %s "$file_out")" \
        'BEGIN { printf "%-8s %10.2f %14.0f %10.1f %10.1f\n", t, s, c / s, s / o, b / 1e6 }'
    fi
  done
  exit 0
fi

probe=$("$build/bench/rwd_read_probe" "$file")
field() { sed -E "s/.*\"$1\": ([0-9.e+-]+).*/\1/" <<<"$probe"; }
rows=$(field rows)
cells=$((rows * $(field columns)))
ours=$(field seconds)

pandas=$("$python" - "$file" <<'PY' 2>/dev/null || echo "-"
import sys, time
import pandas
start = time.perf_counter()
frame = pandas.read_excel(sys.argv[1], engine="openpyxl")
print(time.perf_counter() - start)
PY
)

readxl=$(Rscript -e 'suppressMessages(library(readxl))' \
  -e 'args <- commandArgs(trailingOnly = TRUE)' \
  -e 'cat(system.time(read_excel(args[1]))[["elapsed"]])' \
  "$file" 2>/dev/null || echo "-")

echo "File: $file ($rows rows, $cells cells)"
printf '%-8s %10s %14s %10s\n' tool seconds cells/s "x rwd"
row() {
  if [ "$2" = "-" ]; then
    printf '%-8s %10s %14s %10s\n' "$1" "n/a" "-" "-"
  else
    awk -v t="$1" -v s="$2" -v c="$cells" -v o="$ours" \
      'BEGIN { printf "%-8s %10.2f %14.0f %10.1f\n", t, s, c / s, s / o }'
  fi
}
row rwd "$ours"
row pandas "$pandas"
row readxl "$readxl"
echo "(x rwd: the tool's time over rwd's; targets: pandas at least 60, readxl at least 8)"
