#!/usr/bin/env bash
# Runs a command inside a Wayland session of its own: Debian's weston on its headless
# backend, with XWayland ("xwayland") or without ("wayland-only"), as a desktop session
# sets the environment (WAYLAND_DISPLAY, XDG_SESSION_TYPE, DISPLAY only with XWayland).
# The command learns which case it is in from VORNCSV_EXPECT_PLATFORM.
# Usage: under_weston.sh xwayland|wayland-only COMMAND [ARGS...]
set -euo pipefail
mode="$1"
shift
command -v weston >/dev/null || { echo "weston is not installed (scripts/setup.sh installs it)"; exit 1; }

run="$(mktemp -d)"
chmod 700 "$run"
weston_pid=""
cleanup() {
  if [ -n "$weston_pid" ]; then
    kill "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
  fi
  rm -rf "$run"
}
trap cleanup EXIT

socket="vorncsv-test"
extra=()
if [ "$mode" = xwayland ]; then
  extra+=(--xwayland)
  # XWayland's socket goes where every X server's goes.
  mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix 2>/dev/null || true
fi
XDG_RUNTIME_DIR="$run" weston --backend=headless-backend.so --socket="$socket" \
  --idle-time=0 "${extra[@]}" >"$run/weston.log" 2>&1 &
weston_pid=$!

display=""
for _ in $(seq 1 100); do
  if [ -S "$run/$socket" ]; then
    if [ "$mode" != xwayland ]; then
      break
    fi
    display="$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$run/weston.log")"
    [ -n "$display" ] && break
  fi
  if ! kill -0 "$weston_pid" 2>/dev/null; then
    cat "$run/weston.log"
    echo "weston ended before it was ready"
    exit 1
  fi
  sleep 0.1
done
if [ ! -S "$run/$socket" ] || { [ "$mode" = xwayland ] && [ -z "$display" ]; }; then
  cat "$run/weston.log"
  echo "weston did not come up"
  exit 1
fi

# Under the sanitizer build, leaks of our own code are checked by the offscreen and X11
# tests; here the leak check would judge Qt's Wayland plugin and what it loads.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
set +e
env -u QT_QPA_PLATFORM -u DISPLAY -u VORNCSV_TEST_DISPLAY \
  XDG_RUNTIME_DIR="$run" WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland \
  ${display:+DISPLAY=$display} ${display:+VORNCSV_TEST_DISPLAY=$display} \
  VORNCSV_EXPECT_PLATFORM="$([ "$mode" = xwayland ] && echo xcb || echo wayland)" \
  "$@"
rc=$?
set -e
if [ "$rc" -ne 0 ]; then
  echo "---- weston log"
  tail -n 30 "$run/weston.log"
fi
exit "$rc"
