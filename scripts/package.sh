#!/usr/bin/env bash
# Builds the Debian package of the viewer: build/<preset>/package/vorncsv_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh
build="build/${VORNCSV_PRESET:-default}"
cpack --config "$build/CPackConfig.cmake" -B "$build/package"
ls "$build"/package/*.deb
