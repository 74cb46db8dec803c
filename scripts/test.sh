#!/usr/bin/env bash
# Builds everything and runs every test: a normal build, then the same suite
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/deps.sh"
jobs=$(nproc)

build_and_test() {  # folder, extra cmake options...
  local dir=$1; shift
  cmake -S "$top" -B "$dir" -G Ninja -DZIDODI_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300)
}

build_and_test "$top/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DZIDODI_SANITIZE=ON -DZIDODI_BENCH=OFF
build_and_test "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
