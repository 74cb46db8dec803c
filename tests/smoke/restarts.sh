#!/usr/bin/env bash
# An X server with no other client restarts itself each time its last client
# leaves, and turns connections away while it does. zidodi, started again
# and again on such a server, must reach its first paint every time.
# Exits 77 (skipped) only when Xvfb is not installed.
# Usage: restarts.sh FIRST_PAINT_PROGRAM [TIMES]
set -u
. "$(dirname "$0")/../../tests/harness/x_session.sh"
prog=${1:?usage: restarts.sh FIRST_PAINT_PROGRAM [TIMES]}
times=${2:-200}
command -v Xvfb >/dev/null || { echo "skipped: Xvfb is not installed (scripts/deps.sh installs it)"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zidodi-restarts.XXXXXX")
cleanup() {
  local rc=$?
  x_stop
  rm -rf "$work"
  exit $rc
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
printf '*A quote*' >"$work/zidodi.txt"

x_start 10 -screen 0 800x600x24 || { cat "$work/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }

# Started straight from this shell, one right after the other, as quickly as
# the server's restart: a wrapper's delay would hide the race. ctest's time
# limit stands in for one per start.
cd "$work"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_SESSION_TYPE
export XDG_RUNTIME_DIR="$work/runtime"
for i in $(seq 1 "$times"); do
  "$prog" 2>"$work/err"
  rc=$?
  if [ $rc -ne 0 ]; then
    echo "FAIL: start $i of $times ended with status $rc"
    sed 's/^/    /' "$work/err"
    exit 1
  fi
done
echo "ok: $times starts in a row, each reached its first paint"
