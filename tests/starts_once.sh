#!/usr/bin/env bash
# The viewer starts once: it never executes itself again (with another environment)
# on the way to its window. Exits 77 (skipped) where strace is missing.
# Usage: starts_once.sh VIEWER_BINARY
set -euo pipefail
. "$(dirname "$0")/strace_common.sh"
printf 'a,b\r\n' >"$work/shown.csv"
VORNCSV_HOME="$work" QT_QPA_PLATFORM=offscreen strace -f -qq -e trace=execve \
  -o "$work/trace" timeout -s KILL 4 "$1" "$work/shown.csv" || true
viewer=$(realpath "$1")
starts=$(grep -cE "execve\(\"($viewer|$1|/proc/self/exe)\"" "$work/trace" || true)
if [ "$starts" -ne 1 ]; then
  cat "$work/trace"
  echo "the viewer was executed $starts times"
  exit 1
fi
echo "the viewer was executed once"
