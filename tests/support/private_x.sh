# Sourced by the scripts that need an X server of their own. Every process whose id is
# added to `pids` is ended at exit, the last started first (the X server last), and the
# folder in `work`, when set, is removed.
#   start_xvfb [WIDTHxHEIGHTxDEPTH]  an Xvfb on a display it finds free; exports DISPLAY
#   start_openbox                    openbox on $DISPLAY, waited for until it manages windows
pids=()
work="${work:-}"
private_x_cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
  done
  if [ -n "$work" ]; then rm -rf "$work"; fi
}
trap private_x_cleanup EXIT

start_xvfb() {
  local numfile
  numfile="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 "${1:-1280x800x24}" -nolisten tcp -noreset 3>"$numfile" \
    >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 1 100); do
    [ -s "$numfile" ] && break
    sleep 0.1
  done
  DISPLAY=":$(head -n1 "$numfile")"
  rm -f "$numfile"
  [ "$DISPLAY" != ":" ] || { echo "Xvfb did not start"; exit 1; }
  export DISPLAY
}

start_openbox() {
  openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
}
