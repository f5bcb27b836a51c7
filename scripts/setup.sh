#!/usr/bin/env bash
# Installs the Debian packages VornCsv needs. Idempotent: only missing packages are
# installed, and apt-get update runs only when needed.
#   setup.sh --run [EXTRA...]   what building and running the viewer needs (run.sh)
#   setup.sh [EXTRA...]         that and what the tests, benchmarks and the package's
#                               checks need (test.sh, package.sh)
# Extra packages may be named as arguments (scripts/fuzz.sh adds clang this way).
# --list prints the packages of the set instead of installing them.
set -euo pipefail

# Building: compiler, CMake, Qt, ICU, xxHash, xcb. Running: Japanese and emoji fonts,
# Qt's Japanese texts, and Qt's Wayland platform for a session without XWayland.
run_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev
  libicu-dev libxxhash-dev
  libxcb1-dev libxcb-ewmh-dev libxcb-icccm4-dev
  fonts-noto-cjk fonts-noto-color-emoji qt6-translations-l10n qt6-wayland
)
# The tests and benchmarks, the X servers and window managers they run on, the
# slow network share they try the viewer on (FUSE), the package's checks, and the
# Windows cross compiler for the Windows branches.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils
  dpkg-dev file desktop-file-utils appstream lintian man-db strace
  weston xwayland openbox xterm xdotool
  fuse3 python3-fusepy
  g++-mingw-w64-x86-64-posix
)

list=0
packages=("${run_packages[@]}")
if [ "${1:-}" = --list ]; then
  list=1
  shift
fi
if [ "${1:-}" = --run ]; then
  shift
else
  packages+=("${test_packages[@]}")
fi
packages+=("$@")
if [ "$list" -eq 1 ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
# Progress shows: apt names each package as it fetches and unpacks it.
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
