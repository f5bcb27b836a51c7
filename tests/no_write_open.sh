#!/usr/bin/env bash
# The read-only session of ReadOnlyShownFile again, traced by strace: every open of
# the shown file must be read-only. Exits 77 (skipped) where strace is missing.
# Usage: no_write_open.sh UI_TESTS_BINARY
set -euo pipefail
. "$(dirname "$0")/strace_common.sh"
QT_QPA_PLATFORM=offscreen strace -f -qq -e trace=open,openat,openat2,creat,truncate \
  -o "$work/trace" "$1" --gtest_filter='ReadOnlyShownFile.*'
grep -E '/shown\.csv"' "$work/trace" >"$work/shown" || true
opens=$(wc -l <"$work/shown")
if [ "$opens" -eq 0 ]; then
  echo "no open of the shown file was traced"
  exit 1
fi
if grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|creat\(|truncate\(' "$work/shown"; then
  echo "the shown file was opened for writing (above)"
  exit 1
fi
echo "$opens opens of the shown file traced, none for writing"
