#!/usr/bin/env bash
# Screenshots of the guide (`make guide`): drives the real suite under Xvfb and openbox at
# 1366x768 on the demo workbook and saves one PNG per window into docs/guide/img/, cropped
# to the window, stripped and reduced to an 8-bit palette.
#   scripts/make-guide-shots.sh [BUILD_DIR]     (default: build)
# RWD_SHOTS_DISPLAY chooses the X display (default :94).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
suite="$root/$build/src/suite/rwd-suite"
demo="$root/examples/dispensazioni_demo.xlsx"
out="$root/docs/guide/img"
export DISPLAY=${RWD_SHOTS_DISPLAY:-:94}

for tool in Xvfb openbox xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "manca $tool (scripts/install-deps.sh)" >&2; exit 1; }
done
[ -x "$suite" ] || { echo "manca $suite: costruire prima la suite" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$DISPLAY" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
sleep 1
openbox >/dev/null 2>&1 & pids+=($!)
sleep 1
# A home of its own, so that the dialogs' remembered folders are not the user's.
HOME="$work" QT_QPA_PLATFORM=xcb "$suite" >"$work/suite.log" 2>&1 & pids+=($!)

# The window titled exactly $1 once it is shown.
window() { xdotool search --sync --onlyvisible --name "^$1\$" | head -1; }
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep "${4:-1.5}"; }
type_path() { xdotool type --delay 5 "$1"; xdotool key Return; sleep 2; }
shot() {
  sleep 1
  import -window "$1" "$work/shot.png"
  convert "$work/shot.png" -strip -colors 256 "PNG8:$out/$2.png"
  echo "$out/$2.png"
}

mkdir -p "$out"
main=$(window "RWD 2025  Orvella Suite 2025")
xdotool windowactivate --sync "$main"
# The sidebar's buttons, from the main window's top left.
aggregatore=(125 105); pseudo=(132 134); curve=(125 207); aderenze=(125 236); popolazione=(132 265)

xdotool key ctrl+o; sleep 1.5
type_path "$demo"
shot "$main" dashboard

click "$main" "${aggregatore[@]}"
win=$(window "Excel Aggregator")
xdotool key ctrl+o; sleep 1.5
type_path "$demo"
shot "$win" aggregatore
xdotool key Escape

xdotool windowactivate --sync "$main"
click "$main" "${pseudo[@]}"
win=$(window "Pseudoanonimizzazione")
xdotool key ctrl+o; sleep 1.5
type_path "$demo"
shot "$win" pseudoanonimizza
xdotool key Escape

xdotool windowactivate --sync "$main"
click "$main" "${curve[@]}" 3
curve_win=$(window "Curva Arruolamento")
shot "$curve_win" curva
# Prepara per TTD: gap 60, closing date 31-12-2024 (the fields move on by themselves),
# the cycle as proposed.
click "$curve_win" 100 226
xdotool type 60; xdotool key Return; sleep 2
xdotool type 31122024; sleep 0.5; xdotool key Return; sleep 1.5
xdotool key Return; sleep 3
results=$(window "Risultati TTD")
shot "$results" risultati-ttd
click "$results" 551 676 4
km=$(window "Kaplan–Meier \\(gap=60\\)")
shot "$km" kaplan-meier
xdotool key Escape; sleep 0.5
xdotool windowactivate --sync "$results"; xdotool key Escape; sleep 0.5
xdotool windowactivate --sync "$curve_win"; xdotool key Escape; sleep 0.5

xdotool windowactivate --sync "$main"
click "$main" "${aderenze[@]}" 3
# The working file holds dispensings, not measures: its box first, then the computation.
xdotool key Return; sleep 1
win=$(window "Analisi Aderenze")
click "$win" 109 93
type_path "$demo"
xdotool key Return; sleep 1.5   # the gap as proposed
xdotool key Return; sleep 1.5   # no closing date: the latest dispensing
question=$(window "Calcola da dispensazioni")
click "$question" 129 65 4      # "No": per patient
shot "$win" aderenze
xdotool key Escape

xdotool windowactivate --sync "$main"
click "$main" "${popolazione[@]}" 4
shot "$(window "Risultati dell'Analisi Finale")" popolazione

xdotool windowactivate --sync "$main"
xdotool key F1; sleep 2
shot "$(window "Guida di RWD Suite")" guida
