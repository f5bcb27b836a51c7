#!/usr/bin/env bash
# Installs what is missing for the viewer alone (not what the tests need), builds the
# viewer (and only the viewer) and starts it on FILE (optional). Every step says what it does and shows its progress.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
preset="${VORNCSV_PRESET:-default}"
build="$root/build/$preset"
started=$SECONDS

say() { printf 'run.sh: %s\n' "$*"; }

say "1/3 Debian packages: checking; anything missing is installed with apt-get"
"$root/scripts/setup.sh" --run

if [ ! -f "$build/build.ninja" ]; then
  say "2/3 configuring the build in build/$preset (CMake, first run only)"
  # Without the tests and benchmarks, whose libraries only test.sh installs; test.sh
  # turns them on in this folder when it first builds there.
  (cd "$root" && cmake --preset "$preset" -DVORNCSV_BUILD_TESTS=OFF -DVORNCSV_BUILD_BENCH=OFF)
fi
say "2/3 building the viewer with Ninja ([done/total] steps; a first build takes minutes)"
(cd "$root" && cmake --build --preset "$preset" --target VornCsv)
say "ready after $((SECONDS - started)) s"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display. Start one, for example: xvfb-run -a ./scripts/run.sh FILE" >&2
  exit 1
fi
say "3/3 starting $build/VornCsv $* (settings in ${VORNCSV_HOME:-${XDG_CONFIG_HOME:-${HOME:-~}/.config}/VornCsv})"
exec "$build/VornCsv" "$@"
