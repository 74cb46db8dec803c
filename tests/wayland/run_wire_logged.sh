#!/usr/bin/env bash
# Runs a test program on a private compositor with Qt on Wayland and every
# message between them logged (WAYLAND_DEBUG) to a file the program may
# read, named in ZIDODI_WIRE_LOG. The compositor: weston (headless), or one
# of the desktops scripts/desktop_session.sh starts (mutter-wayland,
# kwin-wayland, sway).
#   run_wire_logged.sh COMPOSITOR PROGRAM [ARGUMENT...]
set -u
compositor=$1
shift
work=$(mktemp -d /tmp/zidodi-wire-XXXXXX)
scripts="$(dirname "$0")/../../scripts"
log="$work/wire.log"
if [ "$compositor" = weston ]; then
  command -v weston >/dev/null || { echo "weston is needed (scripts/deps.sh)" >&2; exit 2; }
  . "$scripts/wayland_session.sh"
  trap 'wl_stop; rm -rf "$work"' EXIT
  wl_start 15 || { echo "Weston did not start" >&2; cat "$work/weston.log" >&2; exit 2; }
  unset DISPLAY
  run() { QT_QPA_PLATFORM=wayland "$@"; }
else
  . "$scripts/desktop_session.sh"
  on_exit='rm -rf "$work"'
  desk_start "$compositor"
  program=$(desk_program "$1")
  shift
  set -- "$program" "$@"
  run() { desk_run "$@"; }
fi
: >"$log" && chmod 644 "$log"
run env WAYLAND_DEBUG=1 ZIDODI_WIRE_LOG="$log" "$@" 2>"$log"
status=$?
# What else the program said, without the traffic.
grep -v '^\[ *[0-9]*\.[0-9]*\] ' "$log" >&2
exit $status
