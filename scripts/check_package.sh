#!/usr/bin/env bash
# Makes the Debian package of a build, unpacks it into a throw-away root and starts the
# unpacked viewer offscreen on a Japanese CSV file.
# Usage: check_package.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null
deb="$(ls "$work"/out/vorncsv_*.deb)"

depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libicu; do
  grep -q "$lib" <<<"$depends" || { echo "not declared: $lib"; exit 1; }
done

dpkg-deb -x "$deb" "$work/root"
viewer="$work/root/usr/bin/VornCsv"
[ -f "$work/root/usr/share/applications/org.vorncsv.VornCsv.desktop" ]
if ldd "$viewer" | grep -q 'not found'; then
  ldd "$viewer"
  exit 1
fi
"$viewer" --version | grep -q '^VornCsv [0-9]'

# A real start: it makes its settings file when it comes up, and stays up until stopped.
mkdir "$work/home"
printf '\xef\xbb\xbf名前,数\r\n東京,1\r\n' >"$work/データ.csv"
set +e
VORNCSV_HOME="$work/home" QT_QPA_PLATFORM=offscreen timeout 5 "$viewer" "$work/データ.csv"
rc=$?
set -e
if [ "$rc" -ne 124 ]; then
  echo "the viewer ended by itself with status $rc"
  exit 1
fi
[ -f "$work/home/VornCsv.ini" ] || { echo "no settings file: the window did not come up"; exit 1; }
echo "package $(basename "$deb") unpacked and started"
