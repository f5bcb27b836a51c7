#!/usr/bin/env bash
# scripts/fuzz.sh [SECONDS [WORKERS [TARGET...]]]
#
# Builds the libFuzzer targets (preset fuzz: clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each target (default: all of tests/fuzz/) for
# SECONDS (default 60) in WORKERS processes at once (default 1), from its seed corpus in
# tests/fuzz/corpus/<target>; the workers share the corpus they grow in
# build/fuzz/corpus/<target>. Prints per target the inputs run, the inputs a second of
# one worker, the coverage of the corpus at the end (libFuzzer's cov and ft) and the
# findings; a crashing input is kept in build/fuzz/findings/<target>/. Exits 1 on any
# finding.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
workers="${2:-1}"
shift $(($# < 2 ? $# : 2))

./scripts/setup.sh clang libclang-rt-dev
if [ ! -f build/fuzz/build.ninja ]; then
  cmake --preset fuzz >/dev/null
fi
cmake --build --preset fuzz -j 4

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in tests/fuzz/fuzz_*.cpp; do
    targets+=("$(basename "$f" .cpp)")
  done
fi
# A quarantine of 16 MB still holds many times what one input frees (inputs are at most
# 4 KB), so every use after free within an input is caught; the default 256 MB keeps
# handing out fresh pages and cost the file targets a third of their time.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:quarantine_size_mb=16"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

running=()
stop_workers() {
  for pid in "${running[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
}
trap stop_workers EXIT

failed=0
printf '%-22s %12s %14s %7s %8s  %s\n' target inputs 'inputs/s/wkr' cov ft findings
for t in "${targets[@]}"; do
  bin="build/fuzz/tests/fuzz/$t"
  work="build/fuzz/corpus/$t"     # grows as the fuzzers find new paths
  found="build/fuzz/findings/$t"
  logs="build/fuzz/logs/$t"
  mkdir -p "$work" "$found" "$logs"
  rm -f "$logs"/*.log
  running=()
  for ((w = 0; w < workers; w++)); do
    "$bin" -max_total_time="$seconds" -max_len=4096 -timeout=20 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$found/" \
      "$work" "tests/fuzz/corpus/$t" >"$logs/worker$w.log" 2>&1 &
    running+=("$!")
  done
  rc=0
  for pid in "${running[@]}"; do
    wait "$pid" || rc=1
  done
  running=()
  inputs=0
  rate=0
  for log in "$logs"/worker*.log; do
    n=$(awk '/^stat::number_of_executed_units/ {print $2; exit}' "$log")
    r=$(awk '/^stat::average_exec_per_sec/ {print $2; exit}' "$log")
    inputs=$((inputs + ${n:-0}))
    rate=$((rate + ${r:-0}))
  done
  rate=$((rate / workers))
  # The coverage of everything the workers kept, from one pass over it.
  set +e
  "$bin" -runs=0 -max_len=4096 -timeout=20 -rss_limit_mb=2048 -artifact_prefix="$found/" \
    "$work" "tests/fuzz/corpus/$t" >"$logs/coverage.log" 2>&1
  [ $? -eq 0 ] || rc=1
  set -e
  cov=$(sed -n 's/.*INITED cov: \([0-9]*\) ft: \([0-9]*\).*/\1/p' "$logs/coverage.log" | tail -1)
  ft=$(sed -n 's/.*INITED cov: \([0-9]*\) ft: \([0-9]*\).*/\2/p' "$logs/coverage.log" | tail -1)
  crashes=$(find "$found" -type f | wc -l)
  if [ "$rc" -ne 0 ] || [ "$crashes" -ne 0 ]; then
    failed=1
    result="$crashes input(s) in $found (see $logs)"
  else
    result=none
  fi
  printf '%-22s %12s %14s %7s %8s  %s\n' "$t" "$inputs" "$rate" "${cov:-?}" "${ft:-?}" "$result"
done
exit "$failed"
