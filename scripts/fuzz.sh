#!/usr/bin/env bash
# Builds the store's fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it for a bounded time on the corpus.
#   scripts/fuzz.sh [SECONDS] [BUILD_DIR]      default 60 s, /work/build-fuzz or build-fuzz
# New inputs the fuzzer finds go to BUILD_DIR/corpus, never into the tree;
# a crash is left as BUILD_DIR/crash-* and the script fails.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${2:-${ZIDODI_FUZZ_BUILD:-$top/build-fuzz}}

cmake -S "$top/tests/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DZIDODI_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target store_fuzz

mkdir -p "$build/corpus"
cd "$build"
# One job; quotes of up to the whole 32767-byte file, a bit over to reach the
# refusal; a unit that takes over 10 s counts as a hang.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ./store_fuzz -max_total_time="$seconds" -max_len=33000 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$build/" "$build/corpus" "$top/tests/fuzz/corpus"
