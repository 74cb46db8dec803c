#!/usr/bin/env bash
# Builds everything and runs every test: the suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, then in a normal build; then the Debian package
# check and a bounded fuzz run of the store.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/deps.sh"
jobs=$(nproc)
ran=() passed=0 skipped=0  # a line per build: how many tests ran there; how many in all
took=()  # a line per part: how long it took

timed() {  # what, command...
  local what=$1 start=$SECONDS
  shift
  "$@"
  took+=("$what took $((SECONDS - start)) s")
}

build_and_test() {  # folder, the tests to run (a ctest -R pattern, "" for all), extra cmake options...
  local dir=$1 tests=$2 count skips; shift 2
  # Every option is given, so that what a folder kept from another configure
  # (scripts/run.sh makes build/ without tests) does not stand; the build's
  # own options come after these defaults and win.
  cmake -S "$top" -B "$dir" -G Ninja -DZIDODI_WERROR=ON -DZIDODI_TESTS=ON -DZIDODI_GUI=ON -DZIDODI_BENCH=ON \
    -DZIDODI_SANITIZE=OFF -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=OFF "$@"
  cmake --build "$dir" -j "$jobs"
  # No test found, in the build or by the pattern, is a failure too.
  (cd "$dir" && ctest --output-on-failure --no-tests=error -j "$jobs" --timeout 300 ${tests:+-R "$tests"}) |
    tee "$dir/ctest-output.txt"
  count=$(sed -n 's/.* tests failed out of \([0-9]*\)$/\1/p' "$dir/ctest-output.txt")
  [ -n "$count" ] || { echo "test.sh: ctest in $dir said no count of tests" >&2; exit 1; }
  skips=$(grep -c ' (Skipped)$' "$dir/ctest-output.txt" || true)
  ran+=("$(basename "$dir"): $((count - skips)) tests passed, $skips skipped")
  passed=$((passed + count - skips)) skipped=$((skipped + skips))
  echo "test.sh: ${ran[-1]}"
}

timed "the sanitizer build and its tests" build_and_test "$top/build-sanitize" "" -DCMAKE_BUILD_TYPE=Debug -DZIDODI_SANITIZE=ON -DZIDODI_BENCH=OFF
timed "the normal build and its tests" build_and_test "$top/build" "" -DCMAKE_BUILD_TYPE=RelWithDebInfo
# With link-time optimisation, which compiles the whole program again at the
# link: it must build, and start and run as the smoke tests drive it.
timed "the LTO build and its smoke tests" build_and_test "$top/build-lto" '^smoke_' -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON -DZIDODI_BENCH=OFF

# The Debian package from the normal build: installed, run under Xvfb, removed.
timed "the package check" bash "$top/scripts/package-check.sh" "$top/build"

# The store's fuzz target for a bounded time on the kept corpus.
timed "the fuzz run" bash "$top/scripts/fuzz.sh" "${ZIDODI_FUZZ_SECONDS:-60}"

printf 'test.sh: %s\n' "${took[@]}" "${ran[@]}"
echo "test.sh: $passed passed, 0 failed, $skipped skipped"
