#!/usr/bin/env bash
# Builds the store's fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each on its corpus for a bounded time:
# picks, searches, the size limit and import's reader, a quarter of the time
# each.
#   scripts/fuzz.sh [SECONDS] [BUILD_DIR] [JOB...]
# SECONDS (all targets together) defaults to 60; BUILD_DIR to
# $ZIDODI_FUZZ_BUILD, else ${TMPDIR:-/tmp}/zidodi-fuzz-<number of this
# checkout>; JOB is pick, search, limit or import (all four when none is named),
# and the time is shared among those named. Everything it writes stays in
# BUILD_DIR: the build, the inputs the fuzzer adds (BUILD_DIR/corpus-JOB), a
# log per target (BUILD_DIR/JOB.log) and any crash (BUILD_DIR/crash-*, and the
# script fails); the kept corpora in tests/fuzz/corpus are only read. A crash
# kept as a regression case goes there by hand.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
# One default folder per checkout, so two checkouts never share a build.
build=${2:-${ZIDODI_FUZZ_BUILD:-${TMPDIR:-/tmp}/zidodi-fuzz-$(printf '%s' "$top" | cksum | cut -d' ' -f1)}}
shift $(( $# < 2 ? $# : 2 ))
jobs=("$@")
[ ${#jobs[@]} -gt 0 ] || jobs=(pick search limit import)

for tool in clang++ cmake ninja; do
  command -v "$tool" >/dev/null || { echo "fuzz.sh: $tool is missing; run scripts/deps.sh" >&2; exit 2; }
done

cmake -S "$top/tests/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DZIDODI_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target "${jobs[@]/%/_fuzz}"

# The longest input each target needs: a quote cut at 399 bytes and a
# 63-byte key word fit in the picks' and the searches', and the searches'
# also holds a quote 999; the limit target's input is a short pattern.
# import's input is a fortune file: a few quotes past the limit of one.
declare -A max_len=([pick]=1024 [search]=1100 [limit]=96 [import]=4096)
share=$(( seconds / ${#jobs[@]} ))
[ "$share" -ge 1 ] || share=1
failed=0
cd "$build"
for job in "${jobs[@]}"; do
  mkdir -p "$build/corpus-$job"
  echo "fuzz.sh: $job for $share s"
  # A unit past 10 s is a hang: the slowest, at the limit, takes milliseconds.
  if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "./${job}_fuzz" -max_total_time="$share" -max_len="${max_len[$job]}" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/" "$build/corpus-$job" "$top/tests/fuzz/corpus/$job" \
      >"$build/$job.log" 2>&1; then
    failed=1
    tail -n 40 "$build/$job.log" >&2
  fi
  grep -E '^(#[0-9]+.*DONE|Done|stat::number_of_executed_units|stat::average_exec_per_sec)' "$build/$job.log" || true
done
exit "$failed"
