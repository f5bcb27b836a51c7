#!/usr/bin/env bash
# Keeps docs/ARCHITECTURE.md true: every folder it lists exists and every folder of the
# source, tool, test, benchmark and script trees has its line; every file it names by
# library path (ui/..., logic/..., platform/...) exists.
# Usage: code_map.sh SOURCE_DIR
set -euo pipefail
cd "$1"
doc=docs/ARCHITECTURE.md
status=0

listed="$(sed -n 's/^- `\([^`]*\/\)`.*/\1/p' "$doc" | sort)"
[ -n "$listed" ] || { echo "$doc lists no folder"; exit 1; }
while read -r folder; do
  [ -d "$folder" ] || { echo "$doc lists $folder, which does not exist"; status=1; }
done <<<"$listed"

# One folder per fuzz target under corpus/ and regressions/ is named by its parent.
while read -r folder; do
  grep -qxF "$folder/" <<<"$listed" || { echo "$folder/ has no line in $doc"; status=1; }
done < <(find src tools tests bench scripts -type d -not -path 'tests/fuzz/corpus/*' \
  -not -path 'tests/fuzz/regressions/*' | sort)

while read -r name; do
  if ! compgen -G "src/$name" >/dev/null && ! compgen -G "src/$name.*" >/dev/null; then
    echo "$doc names $name, which is not in src/"
    status=1
  fi
done < <(grep -o '`\(ui\|logic\|platform\)/[A-Za-z0-9_/.]*`' "$doc" | tr -d '`' | sort -u)
exit "$status"
