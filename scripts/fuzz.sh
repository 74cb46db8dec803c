#!/usr/bin/env bash
# Builds the store's fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it for a bounded time on the corpus.
#   scripts/fuzz.sh [SECONDS] [BUILD_DIR]
# SECONDS defaults to 60; BUILD_DIR to $ZIDODI_FUZZ_BUILD, else
# ${TMPDIR:-/tmp}/zidodi-fuzz-<number of this checkout>. Everything it writes stays in BUILD_DIR: the
# build, the inputs the fuzzer adds (BUILD_DIR/corpus) and any crash
# (BUILD_DIR/crash-*, and the script fails); the kept corpus in
# tests/fuzz/corpus is only read. A crash kept as a regression case goes
# there by hand.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
# One default folder per checkout, so two checkouts never share a build.
build=${2:-${ZIDODI_FUZZ_BUILD:-${TMPDIR:-/tmp}/zidodi-fuzz-$(printf '%s' "$top" | cksum | cut -d' ' -f1)}}

for tool in clang++ cmake ninja; do
  command -v "$tool" >/dev/null || { echo "fuzz.sh: $tool is missing; run scripts/deps.sh" >&2; exit 2; }
done

cmake -S "$top/tests/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DZIDODI_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target store_fuzz

mkdir -p "$build/corpus"
cd "$build"
# One job. Inputs up to a little over the 32767-byte limit, so the refusal is
# reached too. The slowest sound input (32767 '*', every number picked) takes
# about 4 s here, so only a unit past 30 s counts as a hang.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ./store_fuzz -max_total_time="$seconds" -max_len=33000 -timeout=30 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$build/" "$build/corpus" "$top/tests/fuzz/corpus"
