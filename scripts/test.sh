#!/usr/bin/env bash
# The one test command: installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
./scripts/build.sh
preset="${VORNCSV_PRESET:-default}"

# Tests that talk to a real X server get a private Xvfb display.
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT
if command -v Xvfb >/dev/null; then
  for n in $(seq 90 120); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
      # -noreset: a reset when the last client leaves would refuse the next test.
      Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp -noreset >/dev/null 2>&1 &
      xvfb_pid=$!
      for _ in $(seq 1 50); do
        [ -e "/tmp/.X11-unix/X$n" ] && break
        sleep 0.1
      done
      export VORNCSV_TEST_DISPLAY=":$n"
      break
    fi
  done
fi

# Under the sanitizer preset: leaks of system libraries are not ours to mend.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
ctest --preset "$preset" -j "$(nproc)" "$@"
