#!/usr/bin/env bash
# Builds everything and runs every test: the suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, then in a normal build; then the Debian package
# check and a bounded fuzz run of the store.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/deps.sh"
jobs=$(nproc)

build_and_test() {  # folder, the tests to run (a ctest -R pattern, "" for all), extra cmake options...
  local dir=$1 tests=$2; shift 2
  cmake -S "$top" -B "$dir" -G Ninja -DZIDODI_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300 ${tests:+-R "$tests"})
}

build_and_test "$top/build-sanitize" "" -DCMAKE_BUILD_TYPE=Debug -DZIDODI_SANITIZE=ON -DZIDODI_BENCH=OFF
build_and_test "$top/build" "" -DCMAKE_BUILD_TYPE=RelWithDebInfo
# With link-time optimisation, which compiles the whole program again at the
# link: it must build, and start and run as the smoke tests drive it.
build_and_test "$top/build-lto" '^smoke_' -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON -DZIDODI_BENCH=OFF

# The Debian package from the normal build: installed, run under Xvfb, removed.
bash "$top/scripts/package-check.sh" "$top/build"

# The store's fuzz target for a bounded time on the kept corpus.
bash "$top/scripts/fuzz.sh" "${ZIDODI_FUZZ_SECONDS:-60}"
