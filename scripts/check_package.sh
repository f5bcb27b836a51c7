#!/usr/bin/env bash
# Makes the Debian package of a build, checks it with lintian (pedantic: no error, no
# warning), unpacks it into a throw-away root, checks what a Debian user looks for in it
# (the manual pages, the copyright file, the help text's place) and starts the unpacked
# viewer offscreen on a Japanese CSV file.
# Usage: check_package.sh BUILD_DIR
set -euo pipefail
for tool in lintian man lexgrog; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/setup.sh installs it)"; exit 1; }
done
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

# The README gives the installed size of the release build's package: within a tenth
# of what the package says. A sanitizer build's is many times larger.
if grep -q '^CMAKE_BUILD_TYPE:STRING=RelWithDebInfo$' "$build/CMakeCache.txt" &&
   ! grep -q '^CMAKE_CXX_FLAGS:.*-fsanitize' "$build/CMakeCache.txt"; then
  readme="$(dirname "$0")/../README.md"
  said="$(grep -oE 'takes [0-9,]+ KiB installed' "$readme" | tr -dc 0-9)"
  size="$(dpkg-deb -f "$deb" Installed-Size)"
  if [ -z "$said" ] || [ $((said * 10)) -lt $((size * 9)) ] || [ $((said * 10)) -gt $((size * 11)) ]; then
    echo "the README says ${said:-no} KiB installed, the package's Installed-Size is $size KiB"
    exit 1
  fi
fi

# Tags of every severity lintian shows by default and with --pedantic.
lintian --pedantic "$deb" >"$work/lintian" 2>&1 || true
if grep -E '^[EWP]: ' "$work/lintian"; then
  echo "lintian finds fault with the package"
  exit 1
fi

dpkg-deb -x "$deb" "$work/root"
root="$work/root"
viewer="$root/usr/bin/VornCsv"
for f in usr/share/applications/org.vorncsv.VornCsv.desktop usr/share/vorncsv/VornCsv.txt \
         usr/share/doc/vorncsv/copyright usr/share/doc/vorncsv/changelog.gz \
         usr/share/man/man1/VornCsv.1.gz usr/share/man/ja/man1/VornCsv.1.gz \
         usr/share/bash-completion/completions/VornCsv; do
  [ -f "$root/$f" ] || { echo "not in the package: /$f"; exit 1; }
done
# Only the program is a program: the help text is data.
[ "$(ls "$root/usr/bin")" = VornCsv ] || { ls "$root/usr/bin"; echo "more than the program in /usr/bin"; exit 1; }
# The copyright file says what the repository says of its licence.
grep -q '^Copyright: ' "$root/usr/share/doc/vorncsv/copyright"
grep -q '^License: all-rights-reserved$' "$root/usr/share/doc/vorncsv/copyright" ||
  { echo "the copyright file names another licence than the repository's"; exit 1; }
# The desktop's caches are made on the user's machine, never shipped.
if find "$root" -name mimeinfo.cache | grep .; then
  echo "the package ships a desktop cache"
  exit 1
fi

# The manual pages: without groff's warnings, with a name line, and naming every
# option the program's --help names.
for page in "$root/usr/share/man/man1/VornCsv.1.gz" "$root/usr/share/man/ja/man1/VornCsv.1.gz"; do
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || { echo "$warnings"; echo "groff warns about $page"; exit 1; }
  lexgrog "$page" | grep -q ': "VornCsv - ' || { lexgrog "$page"; echo "no name line in $page"; exit 1; }
done
manual="$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$root/usr/share/man/man1/VornCsv.1.gz")"
options="$("$viewer" --help | grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z-]*' | sed 's/^[ ,]//' | sort -u)"
[ -n "$options" ] || { echo "--help names no option"; exit 1; }
for option in $options; do
  grep -qe "$option" <<<"$manual" || { echo "the manual page does not name $option"; exit 1; }
done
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
echo "package $(basename "$deb"): lintian --pedantic clean, unpacked and started"
