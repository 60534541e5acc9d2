#!/usr/bin/env bash
# Checks that workbooks saved by the suite open unchanged in other programs:
# the same cells of every kind are saved by the suite and by XlsxWriter (the
# reference), then each file is read by openpyxl, by pandas and by LibreOffice
# Calc (converted headless to CSV), and every reading must agree. A 2,000-patient
# sample is checked the same way against its rows as pandas saves them.
# Usage: scripts/check-written-workbooks.sh [--install] [BUILD_DIR]
#   --install  apt-install what is missing (libreoffice-calc-nogui,
#              python3-pandas, python3-openpyxl, python3-xlsxwriter)
set -euo pipefail

install=no
build=build
while [ $# -gt 0 ]; do
  case "$1" in
    --install) install=yes ;;
    -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
    *) build=$1 ;;
  esac
  shift
done

if [ "$install" = yes ]; then
  "$(dirname "$0")/install-deps.sh" libreoffice-calc-nogui python3-pandas python3-openpyxl \
    python3-xlsxwriter
fi

python=/usr/bin/python3
probe="$build/bench/rwd_write_probe"
[ -x "$probe" ] || { echo "manca $probe: compilare prima (make build)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The reference: every kind of cell the suite writes, saved by XlsxWriter.
# Dates start in March 1900: before it, programs disagree on the serials.
"$python" - "$work/reference.xlsx" <<'PY'
import datetime, sys
import xlsxwriter
book = xlsxwriter.Workbook(sys.argv[1])
sheet = book.add_worksheet("Sheet1")
date = book.add_format({"num_format": "yyyy-mm-dd"})
moment = book.add_format({"num_format": "yyyy-mm-dd hh:mm:ss"})
rows = [
    ["testo", "intero", "reale", "data", "ora", "vero"],
    ["àèìòù €", 0, 0.1, datetime.date(1900, 3, 1), datetime.datetime(2024, 2, 29, 13, 45, 7), True],
    ["💊 farmaco", -42, 1e300, datetime.date(1901, 2, 28), datetime.datetime(1900, 3, 1, 0, 0, 1), False],
    ["=SUM(A1:A2)", 9007199254740992, -2.5e-300, datetime.date(2023, 12, 31),
     datetime.datetime(2024, 1, 1, 23, 59, 59, 250000), None],
    [" spazi  ", -999999999999999, 123456.789, datetime.date(9999, 12, 31),
     datetime.datetime(1970, 1, 1), True],
    ["a\tb\nc\r\x01", None, 4.9406564584124654e-324, None, None, None],
    ["_x0041_ <&>\"'", 7, -0.000123, datetime.date(2000, 2, 29), datetime.datetime(2000, 2, 29, 12), False],
    ["007", 100, 1e16, None, None, None],
]
for r, row in enumerate(rows):
    for c, value in enumerate(row):
        if value is None:
            continue
        if isinstance(value, str):
            sheet.write_string(r, c, value)
        elif isinstance(value, bool):
            sheet.write_boolean(r, c, value)
        elif isinstance(value, datetime.datetime):
            sheet.write_datetime(r, c, value, moment)
        elif isinstance(value, datetime.date):
            sheet.write_datetime(r, c, datetime.datetime.combine(value, datetime.time()), date)
        else:
            sheet.write_number(r, c, value)
book.close()
PY
"$probe" "$work/reference.xlsx" "$work/suite.xlsx" >/dev/null

# The sample, and its rows as pandas saves them.
"$build/src/cli/rwd" sample --patients 2000 --seed 1 --out "$work/sample.xlsx" >/dev/null
"$python" - "$work/sample.xlsx" "$work/sample_pandas.xlsx" <<'PY'
import sys
import pandas
# The sample's dates have no time of day, and the suite shows them as dates.
with pandas.ExcelWriter(sys.argv[2], engine="xlsxwriter", datetime_format="yyyy-mm-dd") as out:
    pandas.read_excel(sys.argv[1]).to_excel(out, index=False)
PY

# openpyxl and pandas must see the same cells, kinds and date formats.
"$python" - "$work" <<'PY'
import sys
import openpyxl, pandas
work = sys.argv[1]

def cells(path):
    sheet = openpyxl.load_workbook(path).active
    return [[(type(c.value).__name__, c.value, c.is_date) for c in row] for row in sheet.iter_rows()]

failures = 0
for ours, theirs in (("suite.xlsx", "reference.xlsx"), ("sample.xlsx", "sample_pandas.xlsx")):
    a, b = cells(f"{work}/{ours}"), cells(f"{work}/{theirs}")
    if a != b:
        failures += 1
        diff = next((x, y) for x, y in zip(a + [None], b + [None]) if x != y)
        print(f"openpyxl: {ours} differs from {theirs}: {diff}")
    fa, fb = pandas.read_excel(f"{work}/{ours}"), pandas.read_excel(f"{work}/{theirs}")
    if not fa.equals(fb) or list(fa.dtypes) != list(fb.dtypes):
        failures += 1
        print(f"pandas: {ours} differs from {theirs}")
sys.exit(1 if failures else 0)
PY

# LibreOffice Calc must show the same cells.
for name in suite reference sample sample_pandas; do
  soffice --headless --convert-to csv --outdir "$work/csv" "$work/$name.xlsx" >/dev/null 2>&1
done
cmp "$work/csv/suite.csv" "$work/csv/reference.csv"
cmp "$work/csv/sample.csv" "$work/csv/sample_pandas.csv"
echo "openpyxl, pandas e LibreOffice leggono le cartelle salvate come quelle di riferimento."
