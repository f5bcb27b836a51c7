#!/usr/bin/env bash
# Installs the Debian packages VornCsv builds, tests and runs with. Idempotent:
# only missing packages are installed, and apt-get update runs only when needed.
# Extra packages may be named as arguments (scripts/fuzz.sh adds clang this way).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev
  libicu-dev libxxhash-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libxcb1-dev libxcb-ewmh-dev libxcb-icccm4-dev
  xvfb xauth x11-utils
  fonts-noto-cjk fonts-noto-color-emoji qt6-translations-l10n
  dpkg-dev file desktop-file-utils appstream strace
  weston xwayland qt6-wayland openbox xterm xdotool
  g++-mingw-w64-x86-64-posix
  "$@"
)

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
