#!/usr/bin/env bash
# Puts the table of default keys, made from the command table, into README.md between its
# "keys:begin" and "keys:end" markers. With --check it only says whether the table is current.
# Usage: scripts/readme_keys.sh [BUILD_DIR] [--check]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/${VORNCSV_PRESET:-default}}"
readme="$root/README.md"
made="$(mktemp)"
trap 'rm -f "$made"' EXIT

{
  sed '/<!-- keys:begin -->/q' "$readme"
  "$build/tools/keys-table/vorncsv-keys-table"
  sed -n '/<!-- keys:end -->/,$p' "$readme"
} >"$made"

if [ "${2:-}" = "--check" ]; then
  if ! diff -u "$readme" "$made"; then
    echo "README.md's key table is out of date: run scripts/readme_keys.sh"
    exit 1
  fi
else
  cp "$made" "$readme"
fi
