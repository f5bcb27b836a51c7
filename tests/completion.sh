#!/usr/bin/env bash
# The bash completion: options, the --encoding names, files; and every option the
# program's --help names is offered.
# Usage: completion.sh VIEWER COMPLETION_FILE
set -euo pipefail
export LC_ALL=C.UTF-8
viewer="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
help="$("$viewer" --help)"
. "$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
touch data.csv daten.tsv -- -x.csv

# Completes the words of a line (the last one empty when the line ends in a blank) and
# prints the candidates, one a line, sorted.
complete_line() {
    read -r -a COMP_WORDS <<<"$1"
    [[ $1 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _vorncsv
    printf '%s\n' "${COMPREPLY[@]}" | sort
}

failed=0
check() {
    local line="$1" expected="$2" got
    got="$(complete_line "$line" | paste -sd ' ')"
    if [ "$got" != "$expected" ]; then
        echo "'$line': got '$got', expected '$expected'"
        failed=1
    fi
}
check "VornCsv --ver" "--version"
check "VornCsv -" "-- --encoding --help --line --version -V -h"
check "VornCsv da" "data.csv daten.tsv"
check "VornCsv --line 1" ""
check "VornCsv --encoding S" "Shift_JIS"
check "VornCsv --encoding UTF-8" 'UTF-8\ \[BOM有\] UTF-8\ \[BOM無\]'
check "VornCsv --encoding 自" "自動検出"
check "VornCsv -- -" "-x.csv"
check "VornCsv --line 5 d" "data.csv daten.tsv"

offered="$(complete_line "VornCsv -")"
for option in $(grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z-]*' <<<"$help" | sed 's/^[ ,]//' | sort -u); do
    grep -qx -e "$option" <<<"$offered" || { echo "--help names $option, the completion does not"; failed=1; }
done
[ "$failed" -eq 0 ] && echo "the completion offers what the program takes"
exit "$failed"
