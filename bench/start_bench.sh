#!/usr/bin/env bash
# The viewer's start beside a bare Qt window (a QMainWindow with a QTableView), on a
# private Xvfb display with openbox: the time from the exec to the main window's first
# frame painted and flushed, as each program reports it (start_timer). The two alternate,
# A B A B, so that both see the same machine; the medians and their ratio close the run.
#   bench/start_bench.sh [RUNS] [BUILD] [OTHER_VIEWER]
# BUILD is build/default unless named; RUNS is 7 unless named. OTHER_VIEWER, a second
# viewer program (an earlier build of it), joins the alternation, A B C A B C ...
set -euo pipefail
runs="${1:-7}"
here="$(cd "$(dirname "$0")" && pwd)"
build="${2:-$here/../build/default}"
viewer="$build/VornCsv"
bare="$build/bench/bare_window"
timer="$build/bench/start_timer"
other="${3:-}"
for f in "$viewer" "$bare" "$timer" ${other:+"$other"}; do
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
if [ -n "$other" ]; then one "$other" "$dir/shown.csv" >/dev/null; fi
viewer_ms=()
bare_ms=()
other_ms=()
for i in $(seq 1 "$runs"); do
  viewer_ms+=("$(one "$viewer" "$dir/shown.csv")")
  bare_ms+=("$(one "$bare")")
  line="run $i: viewer ${viewer_ms[-1]} ms  bare ${bare_ms[-1]} ms"
  if [ -n "$other" ]; then
    other_ms+=("$(one "$other" "$dir/shown.csv")")
    line="$line  other viewer ${other_ms[-1]} ms"
  fi
  echo "$line"
done
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
mv="$(median "${viewer_ms[@]}")"
mb="$(median "${bare_ms[@]}")"
echo "median of $runs: viewer $mv ms  bare Qt window $mb ms  ratio $(ratio "$mv" "$mb")"
if [ -n "$other" ]; then
  mo="$(median "${other_ms[@]}")"
  echo "median of $runs: other viewer $mo ms  ratio to bare $(ratio "$mo" "$mb")  viewer / other $(ratio "$mv" "$mo")"
fi
