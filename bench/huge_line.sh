#!/usr/bin/env bash
# A file of one line of 2 GiB (comma-separated fields, no line end), opened and
# reloaded in the window; each in a process of its own, so that each peak is its own.
#   bench/huge_line.sh DIR [RUNS] [BUILD]
# DIR keeps the input (made when missing); BUILD is the build folder (build/default).
# Prints the time to the first page painted, the longest freeze of the window and the
# peak resident memory of every run.
set -euo pipefail
dir="${1:?usage: huge_line.sh DIR [RUNS] [BUILD]}"
runs="${2:-3}"
here="$(cd "$(dirname "$0")" && pwd)"
build="${3:-$here/../build/default}"
file="$dir/hugeline.csv"
mkdir -p "$dir"
if [ ! -f "$file" ]; then
  yes 'field1234,' | tr -d '\n' | head -c 2147483648 > "$file"
fi
export VORNCSV_BENCH_HUGELINE="$file"
for bench in BM_HugeLineOpen BM_HugeLineReload; do
  for _ in $(seq 1 "$runs"); do
    "$build/bench/ui_bench" --benchmark_filter="^$bench/" 2>/dev/null | grep "^$bench"
  done
done
