#!/usr/bin/env bash
# The viewer's start and close with a settings file of 50 MB (the viewer's keys plus
# a section of a million others), on a private Xvfb display: the time from the start
# to the window on the screen, and from Esc to the end of the process.
#   bench/big_settings.sh DIR [RUNS] [VIEWER]
# DIR keeps the inputs (made when missing); VIEWER is build/default/VornCsv unless named.
set -euo pipefail
dir="${1:?usage: big_settings.sh DIR [RUNS] [VIEWER]}"
runs="${2:-5}"
here="$(cd "$(dirname "$0")" && pwd)"
viewer="${3:-$here/../build/default/VornCsv}"
mkdir -p "$dir/home"
printf 'a,b\r\n' >"$dir/shown.csv"
if [ ! -f "$dir/VornCsv.ini" ]; then
  python3 - "$dir/VornCsv.ini" <<'PY'
import sys
lines = ["[CsvList]", "CloseESCkey=1", "[Bulk]"]
lines += ["Key%07d=%s" % (i, "v" * 12) for i in range(1_050_000)]
with open(sys.argv[1], "wb") as f:
    f.write(b"\xff\xfe" + "\r\n".join(lines).encode("utf-16-le") + "\r\n".encode("utf-16-le"))
PY
fi
ls -l "$dir/VornCsv.ini"

Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$dir/display")"

now() { date +%s.%N; }
for _ in $(seq 1 "$runs"); do
  cp "$dir/VornCsv.ini" "$dir/home/VornCsv.ini"
  t0=$(now)
  VORNCSV_HOME="$dir/home" QT_QPA_PLATFORM=xcb "$viewer" "$dir/shown.csv" 2>/dev/null &
  pid=$!
  win=$(xdotool search --sync --onlyvisible --pid "$pid" | head -n1)
  t1=$(now)
  sleep 0.5
  xdotool windowfocus --sync "$win"
  t2=$(now)
  xdotool key Escape
  wait "$pid"
  t3=$(now)
  echo "start $(echo "$t1 - $t0" | bc) s  close $(echo "$t3 - $t2" | bc) s"
done
