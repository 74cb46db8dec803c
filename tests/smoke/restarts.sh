#!/usr/bin/env bash
# An X server with no other client restarts itself each time its last client
# leaves, and turns connections away while it does. zidodi, started again
# and again on such a server, must reach its first paint every time.
# Exits 77 (skipped) only when Xvfb is not installed.
# Usage: restarts.sh FIRST_PAINT_PROGRAM [TIMES]
set -u
prog=${1:?usage: restarts.sh FIRST_PAINT_PROGRAM [TIMES]}
times=${2:-200}
command -v Xvfb >/dev/null || { echo "skipped: Xvfb is not installed (scripts/deps.sh installs it)"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zidodi-restarts.XXXXXX")
xvfb_pid=""
cleanup() {
  local rc=$?
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
  exit $rc
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
printf '*A quote*' >"$work/zidodi.txt"

Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
display=""
for _ in $(seq 1 100); do
  display=$(tr -dc '0-9' <"$work/display")
  [ -n "$display" ] && break
  sleep 0.1
done
[ -n "$display" ] || { cat "$work/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }

# Started straight from this shell, one right after the other, as quickly as
# the server's restart: a wrapper's delay would hide the race. ctest's time
# limit stands in for one per start.
cd "$work"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_SESSION_TYPE
export DISPLAY=":$display" XDG_RUNTIME_DIR="$work/runtime"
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
