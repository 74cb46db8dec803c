#!/usr/bin/env bash
# Builds the program and starts it with the shipped collection.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/deps.sh" run
cmake -S "$top" -B "$top/build" -G Ninja -DZIDODI_TESTS=OFF -DZIDODI_BENCH=OFF >/dev/null
cmake --build "$top/build"
# The program looks for zidodi.txt in the current folder first.
cd "$top/data"
exec "$top/build/bin/zidodi"
