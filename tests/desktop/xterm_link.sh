#!/usr/bin/env bash
# A terminal file manager's link, with a real xterm under Xvfb and openbox: the viewer
# is started from a shell in the terminal with hwnd=$WINDOWID, as a file manager's
# opener line starts it.
#  1. The shell ends and the terminal closes: the viewer closes by itself within the
#     watcher's interval (one second), through its ordinary close (history written).
#  2. The terminal is minimised and the viewer closed with Esc: the terminal comes back
#     and is the active window.
#  3. A title pattern the user saved ("ranger") finds the minimised terminal in the
#     file-manager picker, whose Run brings it back; the rotation goes from one viewer
#     to the other.
# Usage: xterm_link.sh VIEWER
set -euo pipefail
viewer="$1"
for tool in Xvfb openbox xterm xdotool xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/setup.sh installs it)"; exit 1; }
done

source "$(dirname "$0")/../support/private_x.sh"
work="$(mktemp -d)"
start_xvfb
start_openbox

export VORNCSV_HOME="$work/home"
mkdir "$VORNCSV_HOME"
file="$work/一覧.csv"
printf '名前,数\r\n東京,1\r\n' >"$file"
unset QT_QPA_PLATFORM

# Starts a terminal whose shell starts the viewer and then waits for $work/quit-$1.
# The viewer runs in a session of its own, as openers start graphical programs, so
# that only its watcher can end it when the terminal goes.
start_terminal() {
  local tag="$1"
  xterm -T "ranger: $work ($tag)" -e sh -c '
    echo "$WINDOWID" >"$0/wid-$1"
    setsid "$2" "hwnd=$WINDOWID" "$3" &
    echo $! >"$0/viewer-$1"
    while [ ! -e "$0/quit-$1" ]; do sleep 0.05; done' "$work" "$tag" "$viewer" "$file" &
  pids+=($!)
  for _ in $(seq 1 200); do
    [ -s "$work/viewer-$tag" ] && break
    sleep 0.05
  done
  [ -s "$work/viewer-$tag" ] || { echo "the terminal did not start the viewer"; exit 1; }
  pids+=("$(cat "$work/viewer-$tag")")
  for _ in $(seq 1 200); do
    xdotool search --name '^一覧\.csv - VornCsv$' >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "the viewer's window did not appear"
  exit 1
}

# Waits until process $1 has ended, at most $2 tenths of a second; prints the wait.
wait_gone() {
  local waited=0
  while kill -0 "$1" 2>/dev/null; do
    if [ "$waited" -ge "$2" ]; then
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  echo "$waited"
}

# 1. The terminal closes, the viewer follows.
start_terminal close
viewer_pid="$(cat "$work/viewer-close")"
sleep 1.5  # a few watcher ticks while the terminal is there: the viewer stays
kill -0 "$viewer_pid" || { echo "the viewer closed while its terminal was open"; exit 1; }
touch "$work/quit-close"
wid="$(cat "$work/wid-close")"
for _ in $(seq 1 100); do
  xwininfo -id "$wid" >/dev/null 2>&1 || break
  sleep 0.02
done
if ! tenths="$(wait_gone "$viewer_pid" 25)"; then
  echo "the viewer did not close within 2.5 s of its terminal"
  exit 1
fi
echo "the viewer closed $((tenths * 100)) ms after its terminal"
grep -q . "$VORNCSV_HOME/VornCsv-History.txt" || { echo "no history: not the ordinary close"; exit 1; }

# 2. Closing the viewer brings a minimised terminal back to the front.
start_terminal front
viewer_pid="$(cat "$work/viewer-front")"
terminal="$(cat "$work/wid-front")"  # xterm's WINDOWID is its top-level window
xdotool windowminimize --sync "$terminal"
view="$(xdotool search --name '^一覧\.csv - VornCsv$' | head -n 1)"
xdotool windowactivate --sync "$view"
xdotool key --clearmodifiers Escape
if ! wait_gone "$viewer_pid" 50 >/dev/null; then
  echo "Esc did not close the viewer"
  exit 1
fi
for _ in $(seq 1 50); do
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$terminal" ] && break
  sleep 0.1
done
active="$(xdotool getactivewindow)"
if [ "$active" != "$terminal" ]; then
  echo "active window $active, not the terminal $terminal"
  exit 1
fi
xprop -id "$terminal" WM_STATE | grep -q 'Normal' || { echo "the terminal stayed minimised"; exit 1; }
touch "$work/quit-front"
for _ in $(seq 1 100); do
  xwininfo -id "$terminal" >/dev/null 2>&1 || break
  sleep 0.05
done

# Waits until window $1 is the active one and not minimised; $2 names it in the failure.
expect_active() {
  for _ in $(seq 1 50); do
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && break
    sleep 0.1
  done
  [ "$(xdotool getactivewindow)" = "$1" ] || { echo "$2 is not the active window"; exit 1; }
  xprop -id "$1" WM_STATE | grep -q 'Normal' || { echo "$2 stayed minimised"; exit 1; }
}

# 3. The picker finds the terminal by the user's pattern; the rotation finds the other viewer.
{
  printf '\xff\xfe'
  printf '1 ranger\r\n0\r\n0\r\n0\r\n' | iconv -f UTF-8 -t UTF-16LE
} >"$VORNCSV_HOME/VornCsv-Title.txt"
start_terminal pick
terminal="$(cat "$work/wid-pick")"
first_view="$(xdotool search --name '^一覧\.csv - VornCsv$' | head -n 1)"
xdotool windowminimize --sync "$terminal"
xdotool windowactivate --sync "$first_view"
xdotool key --clearmodifiers alt+w
sleep 0.3
xdotool key --clearmodifiers i
for _ in $(seq 1 100); do
  xdotool search --name '^ファイラー選択$' >/dev/null 2>&1 && break
  sleep 0.05
done
xdotool search --name '^ファイラー選択$' >/dev/null || { echo "the picker did not open"; exit 1; }
xdotool key --clearmodifiers Return
expect_active "$terminal" "the terminal chosen in the picker"

second="$work/二.csv"
printf 'a,b\r\n' >"$second"
setsid "$viewer" "$second" &
pids+=($!)
for _ in $(seq 1 200); do
  xdotool search --name '^二\.csv - VornCsv$' >/dev/null 2>&1 && break
  sleep 0.05
done
second_view="$(xdotool search --name '^二\.csv - VornCsv$' | head -n 1)"
[ -n "$second_view" ] || { echo "the second viewer's window did not appear"; exit 1; }
xdotool windowactivate --sync "$second_view"
xdotool key --clearmodifiers alt+w
sleep 0.3
xdotool key --clearmodifiers e
expect_active "$first_view" "the viewer the rotation went to"
touch "$work/quit-pick"
echo "xterm link: closed with the terminal, terminal brought back at close, found by its title"
