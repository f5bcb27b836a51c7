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
