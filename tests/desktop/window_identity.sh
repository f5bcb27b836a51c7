#!/usr/bin/env bash
# The viewer's window is tied to its desktop entry, so that a panel or dock groups it
# under the entry's name and icon: on X11 its WM_CLASS class is the entry's
# StartupWMClass (under Xvfb), on Wayland its app_id is the entry's name (under
# weston, read from the client's own protocol log).
# Usage: window_identity.sh VIEWER DESKTOP_ENTRY
set -euo pipefail
viewer="$1"
entry="$2"
here="$(cd "$(dirname "$0")" && pwd)"
for tool in Xvfb xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/setup.sh installs it)"; exit 1; }
done
app_id="$(basename "$entry" .desktop)"
wm_class="$(sed -n 's/^StartupWMClass=//p' "$entry")"
[ -n "$wm_class" ] || { echo "no StartupWMClass in $entry"; exit 1; }

source "$here/../support/private_x.sh"
work="$(mktemp -d)"
mkdir "$work/home"
printf 'a,b\r\n1,2\r\n' >"$work/shown.csv"
export VORNCSV_HOME="$work/home"

# X11.
start_xvfb
QT_QPA_PLATFORM=xcb "$viewer" "$work/shown.csv" >/dev/null 2>&1 &
pids+=($!)
win=""
for _ in $(seq 1 300); do
  win="$(xdotool search --name '^shown\.csv - VornCsv$' 2>/dev/null | head -n 1 || true)"
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "the viewer's window did not come up"; exit 1; }
got="$(xprop -id "$win" WM_CLASS)"
# WM_CLASS(STRING) = "instance", "class"
class="$(sed -n 's/.*= "[^"]*", "\([^"]*\)"$/\1/p' <<<"$got")"
[ "$class" = "$wm_class" ] || { echo "$got; the entry says StartupWMClass=$wm_class"; exit 1; }
echo "X11: WM_CLASS class $class, the entry's StartupWMClass"

# Wayland: Qt's client logs the requests it sends when WAYLAND_DEBUG is set.
command -v weston >/dev/null || { echo "weston is not installed (scripts/setup.sh installs it)"; exit 1; }
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
"$here/under_weston.sh" wayland-only env QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client \
  timeout 10 "$viewer" "$work/shown.csv" >"$work/wayland.log" 2>&1 || true
got="$(grep -o 'set_app_id("[^"]*")' "$work/wayland.log" | head -n 1 || true)"
if [ "$got" != "set_app_id(\"$app_id\")" ]; then
  grep -m 5 -iE 'app_id|error|fail' "$work/wayland.log" || tail -n 5 "$work/wayland.log"
  echo "Wayland: ${got:-no app_id set}; the entry is $app_id.desktop"
  exit 1
fi
echo "Wayland: app_id $app_id, the entry's name"
