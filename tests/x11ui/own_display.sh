#!/usr/bin/env bash
# Runs a test program on an Xvfb display of its own where openbox runs, for tests
# that type real keys: on the shared test display another test's window could take
# the input focus, and the keys with it.
# Usage: own_display.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
for tool in Xvfb openbox xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/setup.sh installs it)"; exit 1; }
done
outer="${DISPLAY-}"
source "$(dirname "$0")/../support/private_x.sh"
start_xvfb
start_openbox
display="$DISPLAY"
if [ -n "$outer" ]; then export DISPLAY="$outer"; else unset DISPLAY; fi
VORNCSV_TEST_DISPLAY="$display" "$@"
