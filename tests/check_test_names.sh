#!/usr/bin/env bash
# Every test is named in words: a GoogleTest case whose parameter has no
# PrintTo is listed with a dump of the parameter's bytes, which says nothing
# and changes from build to build.
#   check_test_names.sh BUILD_FOLDER
set -u
listing=$(cd "$1" && ctest -N) || { echo "ctest -N failed in $1" >&2; exit 1; }
dumps=$(grep -E 'GetParam\(\) = [0-9]+-byte object' <<<"$listing")
if [ -n "$dumps" ]; then
  echo "test names ending in a byte dump (give the parameter's type a PrintTo):" >&2
  echo "$dumps" >&2
  exit 1
fi
grep -q 'Total Tests: [1-9]' <<<"$listing" || { echo "no tests listed in $1" >&2; exit 1; }
