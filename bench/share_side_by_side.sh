#!/usr/bin/env bash
# Two builds of bench/share_bench on the same slow share, their medians side by side:
#   bench/share_side_by_side.sh BEFORE/share_bench AFTER/share_bench [repetitions]
set -euo pipefail
before="$1"
after="$2"
reps="${3:-5}"
run() {
  "$1" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null | grep '_median"' |
    awk -F, '{ gsub(/"/, "", $1); sub(/\/.*_median$/, "", $1); sub(/_median$/, "", $1);
               print $1, $3, $NF }'
}
run "$before" >"${TMPDIR:-/tmp}/share_before.$$"
run "$after" >"${TMPDIR:-/tmp}/share_after.$$"
printf '%-28s %14s %14s %8s %16s %16s\n' benchmark "before ms" "after ms" ratio \
  "before gap ms" "after gap ms"
join "${TMPDIR:-/tmp}/share_before.$$" "${TMPDIR:-/tmp}/share_after.$$" |
  awk '{ printf "%-28s %14.1f %14.1f %8.2f %16s %16s\n", $1, $2, $4, ($2 > 0 ? $4 / $2 : 0), $3, $5 }'
rm -f "${TMPDIR:-/tmp}/share_before.$$" "${TMPDIR:-/tmp}/share_after.$$"
