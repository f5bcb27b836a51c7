#!/usr/bin/env bash
# Installs what is missing, builds, and starts VornCsv on FILE (optional).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" >/dev/null
bin="$root/build/${VORNCSV_PRESET:-default}"

if [ -x "$bin/VornCsv" ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: no display. Start one, for example: xvfb-run -a ./scripts/run.sh FILE" >&2
    exit 1
  fi
  exec "$bin/VornCsv" "$@"
fi

# Until the window exists, show what the loader makes of FILE.
if [ $# -lt 1 ]; then
  echo "usage: ./scripts/run.sh FILE" >&2
  exit 1
fi
exec "$bin/tools/probe/vorncsv-probe" --fields auto "$@"
