#!/usr/bin/env bash
# The viewer as built: what its command line answers, with which exit status, and a
# viewer of its own for the second file.
# Usage: command_line.sh VIEWER_BINARY VERSION
set -uo pipefail
viewer=$1
version=$2
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
failed=0

# No display: the answer is on the terminal only.
expect() {
  local status=$1 out=$2 err=$3
  shift 3
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM VORNCSV_HOME="$work/home" \
    "$viewer" "$@" >"$work/out" 2>"$work/err"
  local got=$?
  if [ "$got" -ne "$status" ] || { [ -n "$out" ] && ! grep -qF -- "$out" "$work/out"; } ||
    { [ -n "$err" ] && ! grep -qF -- "$err" "$work/err"; }; then
    echo "FAIL: VornCsv $*: status $got (want $status)"
    cat "$work/out" "$work/err"
    failed=1
  fi
}
expect 0 "使い方: VornCsv" "" -h
expect 0 "Usage: VornCsv" "" --help
expect 0 "VornCsv $version" "" -V
expect 0 "VornCsv $version" "" --version
expect 2 "" "VornCsv: unknown option: --bogus (不明なオプションです: --bogus)" --bogus a.csv
expect 2 "" "not a line number: x" --line x a.csv
expect 2 "" "no such character code: nope" --encoding nope a.csv
expect 2 "" "Try 'VornCsv --help'." -z

# Two files: the second opens in a viewer of its own, started as this program.
printf 'a\n' >"$work/a.csv"
printf 'b\n' >"$work/b.csv"
VORNCSV_HOME="$work/home" QT_QPA_PLATFORM=offscreen "$viewer" "$work/a.csv" "$work/b.csv" \
  >/dev/null 2>&1 &
pids+=($!)
other=""
for _ in $(seq 100); do
  for p in $(pgrep -f -- "$work/b.csv"); do
    if [ "$p" != "${pids[0]}" ] && tr '\0' ' ' <"/proc/$p/cmdline" | grep -qF -- "-- $work/b.csv"; then
      other=$p
    fi
  done
  [ -n "$other" ] && break
  sleep 0.1
done
if [ -z "$other" ]; then
  echo "FAIL: no viewer of its own for the second file"
  failed=1
else
  pids+=("$other")
  exe=$(readlink "/proc/$other/exe")
  if [ "$exe" != "$(realpath "$viewer")" ]; then
    echo "FAIL: the second viewer is $exe"
    failed=1
  fi
fi
[ "$failed" -eq 0 ] && echo "command line: all forms answered as expected"
exit "$failed"
