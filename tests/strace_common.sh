# Sourced by the tests that run a program under strace: exits 77 (skipped) where
# strace is missing, makes the folder $work (removed on exit), and turns leak checking
# off (LeakSanitizer cannot work under ptrace; untraced runs of the same code check it).
if ! command -v strace >/dev/null; then
  echo "strace is not installed"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Waits until the viewer traced into TRACE reads its key map (its first show, once its
# start is over), then kills it and waits for the tracer TRACER_PID; fails when the
# viewer never gets there. Usage: kill_at_first_show TRACE TRACER_PID
kill_at_first_show() {
  local shown=""
  for _ in $(seq 1 300); do
    shown=$(grep -m1 'VornCsv-KeyMap\.txt"' "$1" 2>/dev/null || true)
    [ -n "$shown" ] && break
    sleep 0.1
  done
  if [ -z "$shown" ]; then
    kill "$2" 2>/dev/null || true
    echo "the viewer did not reach its first show" >&2
    return 1
  fi
  sleep 1
  kill -KILL "${shown%% *}"  # the viewer: strace names the process on each line
  wait "$2" || true
}
