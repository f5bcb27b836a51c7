#!/usr/bin/env bash
# The one test command: installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
preset="${VORNCSV_PRESET:-default}"
# A folder run.sh configured holds the viewer alone.
if grep -qs '^VORNCSV_BUILD_TESTS:BOOL=OFF' "build/$preset/CMakeCache.txt"; then
  cmake --preset "$preset" -DVORNCSV_BUILD_TESTS=ON -DVORNCSV_BUILD_BENCH=ON >/dev/null
fi
./scripts/build.sh

# Tests that talk to a real X server get private Xvfb displays: one where openbox
# frames, places and activates the windows as on a user's desktop
# (VORNCSV_TEST_DISPLAY), and a bare one for the tests that play the window manager
# themselves (VORNCSV_TEST_BARE_DISPLAY).
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
}
trap cleanup EXIT
# Starts an Xvfb on a free display and sets $display to it.
start_xvfb() {
  local numfile
  numfile="$(mktemp)"
  # -noreset: a reset when the last client leaves would refuse the next test.
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$numfile" \
    >/dev/null 2>&1 &
  pids+=($!)
  display=""
  for _ in $(seq 1 100); do
    if [ -s "$numfile" ]; then
      display=":$(head -n1 "$numfile")"
      break
    fi
    sleep 0.1
  done
  rm -f "$numfile"
  [ -n "$display" ]
}
if command -v Xvfb >/dev/null && start_xvfb; then
  export VORNCSV_TEST_BARE_DISPLAY="$display"
  if start_xvfb; then
    export VORNCSV_TEST_DISPLAY="$display"
    if command -v openbox >/dev/null; then
      DISPLAY="$display" openbox --sm-disable >/dev/null 2>&1 &
      pids+=($!)
      # Ready once it announces itself on the root window.
      for _ in $(seq 1 100); do
        DISPLAY="$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null |
          grep -q 'window id' && break
        sleep 0.1
      done
    fi
  fi
fi

# Under the sanitizer preset: leaks of system libraries are not ours to mend.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# A selection (-R, -L) that matches no test fails rather than passing empty.
ctest --preset "$preset" -j "$(nproc)" --no-tests=error "$@"
