#!/usr/bin/env bash
# The viewer's start reads its settings file once: a large file is not parsed again
# for each window or key. A write re-reads it under its lock (another viewer may have
# changed it), so only reads outside a lock are counted. Exits 77 (skipped) where
# strace is missing.
# Usage: settings_read_once.sh VIEWER_BINARY
set -euo pipefail
. "$(dirname "$0")/strace_common.sh"
printf 'a,b\r\n' >"$work/shown.csv"
printf '\xff\xfe[\0L\0a\0u\0n\0c\0h\0e\0r\0\r\0\n\0' >"$work/VornCsv.ini"
VORNCSV_HOME="$work" QT_QPA_PLATFORM=offscreen strace -f -qq -y -e trace=openat,flock \
  -o "$work/trace" timeout -s KILL 60 "$1" "$work/shown.csv" >/dev/null 2>&1 &
tracer=$!
kill_at_first_show "$work/trace" "$tracer"
reads=$(grep -cE 'openat\(.*/VornCsv\.ini", O_RDONLY' "$work/trace" || true)
locked=$(grep -cE 'flock\([0-9]+<.*/VornCsv\.ini\.lock>, LOCK_EX' "$work/trace" || true)
if [ $((reads - locked)) -ne 1 ]; then
  grep -E 'VornCsv\.ini' "$work/trace"
  echo "the settings file was read $reads times, $locked of them under its lock for a write"
  exit 1
fi
echo "the settings file was read once, and $locked times under its lock for a write"
