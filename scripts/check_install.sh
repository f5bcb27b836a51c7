#!/usr/bin/env bash
# Installs a build into a throw-away prefix and checks what a desktop needs from it.
# Usage: check_install.sh BUILD_DIR
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

id=org.vorncsv.VornCsv
for f in bin/VornCsv share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/vorncsv/VornCsv.txt share/man/man1/VornCsv.1.gz share/doc/vorncsv/copyright \
         share/icons/hicolor/scalable/apps/$id.svg \
         share/icons/hicolor/48x48/apps/$id.png share/icons/hicolor/128x128/apps/$id.png \
         share/icons/hicolor/256x256/apps/$id.png; do
  [ -f "$prefix/$f" ] || { echo "missing: $f"; exit 1; }
done
grep -qx 'Exec=VornCsv %f' "$prefix/share/applications/$id.desktop"
# CSV and TSV, never all plain text: installing must not make the viewer the
# default program of every .txt file.
grep -qx 'MimeType=text/csv;text/tab-separated-values;' "$prefix/share/applications/$id.desktop"
# The install refreshed the folder's cache, which "Open with" menus read.
if command -v update-desktop-database >/dev/null; then
  grep -q "^text/csv=.*$id.desktop" "$prefix/share/applications/mimeinfo.cache" ||
    { echo "the install did not refresh the desktop database"; exit 1; }
fi

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/$id.desktop"
else
  echo "desktop-file-validate not installed: entry not validated"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --pedantic --no-net "$prefix/share/metainfo/$id.metainfo.xml"
else
  echo "appstreamcli not installed: metadata not validated"
fi

"$prefix/bin/VornCsv" --version | grep -q '^VornCsv [0-9]'
echo "installed and checked under a temporary prefix"
