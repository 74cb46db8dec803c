#!/usr/bin/env bash
# Runs a test program on a private headless Weston, with Qt on Wayland.
#   run_on_weston.sh PROGRAM [ARGUMENT...]
set -u
command -v weston >/dev/null || { echo "weston is needed (scripts/deps.sh)" >&2; exit 2; }
work=$(mktemp -d /tmp/zidodi-on-weston-XXXXXX)
. "$(dirname "$0")/../../tests/harness/wayland_session.sh"
trap 'wl_stop; rm -rf "$work"' EXIT
wl_start 15 || { echo "Weston did not start" >&2; cat "$work/weston.log" >&2; exit 2; }
unset DISPLAY
QT_QPA_PLATFORM=wayland "$@"
