#!/usr/bin/env bash
# zidodi as a screen reader meets it: on a private X server and a private
# session bus, with the accessibility bus and registry that bus starts, a
# real AT-SPI client (reader.py, on Debian's pyatspi) reads the window, the
# quote, the menu and the Search dialog and hears each new quote.
# The desktop it runs in is session.sh's.
# Usage: screen_reader.sh ZIDODI READER_PY
set -u
zidodi=${1:?usage: screen_reader.sh ZIDODI READER_PY}
reader=${2:?usage: screen_reader.sh ZIDODI READER_PY}
zidodi=$(realpath -- "$zidodi") && reader=$(realpath -- "$reader") || exit 2
. "$(dirname "$0")/../harness/x_session.sh"
need dbus-daemon dbus-send /usr/bin/python3 /usr/libexec/at-spi-bus-launcher
need_python pyatspi

work=$(mktemp -d "${TMPDIR:-/tmp}/zidodi-screen-reader.XXXXXX")
. "$(dirname "$0")/session.sh"
app_pid=""
session_exit='[ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null'
start_session

collection=$work/app/zidodi.txt
write_collection "$collection"

(cd "$work/app" && exec timeout -k 5 90 "$zidodi") >"$work/zidodi.log" 2>&1 &
app_pid=$!
wait_window KIRVA >/dev/null || { cat "$work/zidodi.log" >&2; exit 1; }

timeout 80 /usr/bin/python3 "$reader" "$collection"
status=$?
ended_cleanly "$app_pid" "$work/zidodi.log" || status=1
app_pid=""
exit $status
