#!/usr/bin/env bash
# Configures and builds the default preset (RelWithDebInfo) in build/default.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${VORNCSV_PRESET:-default}"
if [ ! -f "build/$preset/build.ninja" ]; then
  cmake --preset "$preset" >/dev/null
fi
cmake --build --preset "$preset"
