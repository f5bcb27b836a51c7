#!/usr/bin/env bash
# Runs a test program on an Xvfb display of its own where openbox runs, for tests
# that type real keys: on the shared test display another test's window could take
# the input focus, and the keys with it.
# Usage: own_display.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
for tool in Xvfb openbox xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/setup.sh installs it)"; exit 1; }
done
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
  done
}
trap cleanup EXIT
numfile="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$numfile" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
  [ -s "$numfile" ] && break
  sleep 0.1
done
display=":$(head -n1 "$numfile")"
rm -f "$numfile"
[ "$display" != ":" ] || { echo "Xvfb did not start"; exit 1; }
DISPLAY="$display" openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
  DISPLAY="$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
VORNCSV_TEST_DISPLAY="$display" "$@"
