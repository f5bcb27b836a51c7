#!/usr/bin/env bash
# Keeps the folders of src/ui apart where the code map says so: no ui file includes a
# header private to another folder, nothing outside ui/app/ includes ui/app/, and
# ui/common/ includes none of the features. Private are the dialog forms (TForm*.h but
# the main window's) and every header that says "// Private to its folder" at its top.
# Usage: private_headers.sh SOURCE_DIR
set -euo pipefail
cd "$1/src"
status=0

private="$({
  find ui -name 'TForm*.h' ! -name TFormMain.h
  grep -l '^// Private to its folder' -r ui --include='*.h' || true
} | sort -u)"
[ -n "$private" ] || { echo "no private header found under src/ui"; exit 1; }

# Each include of a ui header by a ui file, as "file header".
includes="$(grep -rHo '^#include "ui/[^"]*"' ui | sed 's/:#include "/ /; s/"$//')"

while read -r file header; do
  from="$(dirname "$file")"
  to="$(dirname "$header")"
  [ "$from" = "$to" ] && continue
  if grep -qxF "$header" <<<"$private"; then
    echo "$file includes $header, which is private to $to/"
    status=1
  fi
  if [ "$to" = ui/app ]; then
    echo "$file includes $header: only ui/app/ includes ui/app/"
    status=1
  fi
  if [ "$from" = ui/common ]; then
    echo "$file includes $header: ui/common/ includes no feature"
    status=1
  fi
done <<<"$includes"
exit "$status"
