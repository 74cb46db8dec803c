#!/usr/bin/env bash
# Started where there is no display to show a window on, the program must say
# so in one line on standard error and end with status 1: never an abort, a
# core dump or a wall of toolkit messages. Each case is an environment.
# Usage: no_display.sh ZIDODI
set -u
prog=${1:?usage: no_display.sh ZIDODI}
work=$(mktemp -d "${TMPDIR:-/tmp}/zidodi-no-display.XXXXXX")
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/case_result.sh"
mkdir -m 700 "$work/runtime"
# A collection is at hand, so a failure can only come from the display.
printf '*A quote*' >"$work/zidodi.txt"

# name | environment | what the line must say
cases=(
  "nothing set|-|no display"
  "X server that is not there|DISPLAY=:64999|cannot connect to the display \":64999\""
  "Wayland socket that is not there|WAYLAND_DISPLAY=zidodi-none|cannot connect to the Wayland display \"zidodi-none\""
  "Wayland session that is not there|XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=zidodi-none|cannot connect to the Wayland display \"zidodi-none\""
  "X asked for, only Wayland named|QT_QPA_PLATFORM=xcb WAYLAND_DISPLAY=zidodi-none|no display"
  "unknown platform|QT_QPA_PLATFORM=zidodi-none|cannot start the window system \"zidodi-none\" named in QT_QPA_PLATFORM"
  "Wayland asked for, no compositor there|QT_QPA_PLATFORM=wayland|cannot start the window system \"wayland\" named in QT_QPA_PLATFORM"
)

failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r name vars expect <<<"$c"
  [ "$vars" = - ] && vars=""
  # shellcheck disable=SC2086  # the variables are words on purpose
  (cd "$work" && ulimit -c unlimited 2>/dev/null
   exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
     XDG_RUNTIME_DIR="$work/runtime" DBUS_SESSION_BUS_ADDRESS=disabled: $vars timeout -k 5 60 "$prog") >"$work/out" 2>"$work/err"
  rc=$?
  lines=$(wc -l <"$work/err")
  problem=""
  if [ $rc -ne 1 ]; then problem="exit status $rc, not 1"
  elif [ "$lines" -ne 1 ]; then problem="$lines lines on standard error, not one"
  elif ! grep -q "^zidodi: .*$expect" "$work/err"; then problem="the line does not say \"$expect\""
  elif [ -s "$work/out" ]; then problem="it wrote to standard output"
  elif compgen -G "$work/core*" >/dev/null; then problem="it dumped core"
  fi
  case_result "$name" "$problem" "$work/err" "$(cat "$work/err")"
  rm -f "$work"/core*
done
exit $failed
