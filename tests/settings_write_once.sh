#!/usr/bin/env bash
# The viewer's start writes its settings file at most once before its first show (a
# missing file, one without the keys the start sets), and not at all when the file
# already holds what the start would write: a start on the file the one before left. Each start is killed at its first show, so the
# end-of-run write never runs. Exits 77 (skipped) where strace is missing.
# Usage: settings_write_once.sh VIEWER_BINARY
set -euo pipefail
. "$(dirname "$0")/strace_common.sh"
printf 'a,b\r\n' >"$work/shown.csv"

# Prints how many times a start renamed a file onto VornCsv.ini.
writes_of_a_start() {
  local trace="$work/trace$1"
  VORNCSV_HOME="$work" QT_QPA_PLATFORM=offscreen strace -f -qq -y \
    -e trace=openat,rename,renameat,renameat2 -o "$trace" \
    timeout -s KILL 60 "$2" "$work/shown.csv" >/dev/null 2>&1 &
  kill_at_first_show "$trace" $! || return 1
  grep -cE 'rename(at2?)?\(.*VornCsv\.ini"\)?' "$trace" || true
}

status=0
for start in missing without-keys again; do
  case $start in
    missing) rm -f "$work/VornCsv.ini"; most=1 ;;
    without-keys)  # a file that lacks every key the start sets
      printf '\xff\xfe[\0L\0a\0u\0n\0c\0h\0e\0r\0\r\0\n\0' >"$work/VornCsv.ini"
      most=1 ;;
    again) most=0 ;;  # the file the start before left
  esac
  n=$(writes_of_a_start "$start" "$1")
  if [ "$n" -gt "$most" ]; then
    grep -E 'VornCsv\.ini' "$work/trace$start"
    echo "start with the settings file $start: written $n times, at most $most expected"
    status=1
  else
    echo "start with the settings file $start: written $n times"
  fi
done
exit $status
