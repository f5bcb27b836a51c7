#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz: clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for SECONDS (default 60) from its seed
# corpus in tests/fuzz/corpus/<target>. Prints executions and findings per target;
# a crashing input is kept in build/fuzz/findings/<target>/. Exits 1 on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

./scripts/setup.sh clang libclang-rt-dev
if [ ! -f build/fuzz/build.ninja ]; then
  cmake --preset fuzz >/dev/null
fi
cmake --build --preset fuzz

targets=()
for f in tests/fuzz/fuzz_*.cpp; do
  targets+=("$(basename "$f" .cpp)")
done
# A quarantine of 16 MB still holds many times what one input frees (inputs are at most
# 4 KB), so every use after free within an input is caught; the default 256 MB keeps
# handing out fresh pages and cost the file targets a third of their time.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:quarantine_size_mb=16"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=0
printf '%-22s %12s  %s\n' target executions findings
for t in "${targets[@]}"; do
  work="build/fuzz/corpus/$t"     # grows as the fuzzer finds new paths
  found="build/fuzz/findings/$t"
  mkdir -p "$work" "$found"
  log="build/fuzz/$t.log"
  set +e
  "build/fuzz/tests/fuzz/$t" -max_total_time="$seconds" -max_len=4096 -timeout=20 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$found/" \
    "$work" "tests/fuzz/corpus/$t" >"$log" 2>&1
  rc=$?
  set -e
  execs=$(grep -m1 '^stat::number_of_executed_units' "$log" | awk '{print $2}')
  crashes=$(find "$found" -type f | wc -l)
  if [ "$rc" -ne 0 ] || [ "$crashes" -ne 0 ]; then
    failed=1
    printf '%-22s %12s  %s (see %s)\n' "$t" "${execs:-?}" "$crashes input(s) in $found" "$log"
  else
    printf '%-22s %12s  %s\n' "$t" "${execs:-?}" none
  fi
done
exit "$failed"
