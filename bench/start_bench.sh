#!/usr/bin/env bash
# The viewer's start beside a bare Qt window (a QMainWindow with a QTableView), on a
# private Xvfb display with openbox: the time from the exec to the main window's first
# frame painted and flushed, as each program reports it (start_timer). The two alternate,
# A B A B, so that both see the same machine; the medians and their ratio close the run.
#   bench/start_bench.sh [RUNS] [BUILD]
# BUILD is build/default unless named; RUNS is 7 unless named.
set -euo pipefail
runs="${1:-7}"
here="$(cd "$(dirname "$0")" && pwd)"
build="${2:-$here/../build/default}"
viewer="$build/VornCsv"
bare="$build/bench/bare_window"
timer="$build/bench/start_timer"
for f in "$viewer" "$bare" "$timer"; do
  [ -x "$f" ] || { echo "missing: $f (build the default preset)" >&2; exit 1; }
done

source "$here/../tests/support/private_x.sh"
work="$(mktemp -d)"
dir="$work"
# A two-line file; the side files in a folder of their own, made by the first start.
printf 'a,b\r\n1,2\r\n' >"$dir/shown.csv"

start_xvfb 1600x1000x24
start_openbox
export QT_QPA_PLATFORM=xcb

one() {
  VORNCSV_HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" "$timer" "$@" 2>/dev/null
}
# One start of each first, unmeasured: the files they read come into the page cache, and
# the viewer makes its side files, as they are on every later start of a user's.
one "$viewer" "$dir/shown.csv" >/dev/null
one "$bare" >/dev/null
viewer_ms=()
bare_ms=()
for i in $(seq 1 "$runs"); do
  viewer_ms+=("$(one "$viewer" "$dir/shown.csv")")
  bare_ms+=("$(one "$bare")")
  echo "run $i: viewer ${viewer_ms[-1]} ms  bare ${bare_ms[-1]} ms"
done
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
mv="$(median "${viewer_ms[@]}")"
mb="$(median "${bare_ms[@]}")"
echo "median of $runs: viewer $mv ms  bare Qt window $mb ms  ratio $(awk -v a="$mv" -v b="$mb" 'BEGIN {printf "%.2f", a / b}')"
