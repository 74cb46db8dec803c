#!/usr/bin/env bash
# zidodi on Weston as a screen reader meets it: run by the harness's
# session.py weston-on-x, so that the program is a Wayland client of a
# private Weston whose keys come from its window on a private X server; a
# private session bus and accessibility bus as session.sh makes them. The
# program's protocol log (WAYLAND_DEBUG) goes to a file, which the AT-SPI
# client given (on Debian's pyatspi) reads beside what it hears.
# Usage: session.py weston-on-x - bash weston.sh ZIDODI CLIENT_PY
set -u
zidodi=${1:?usage: weston.sh ZIDODI CLIENT_PY}
client=${2:?usage: weston.sh ZIDODI CLIENT_PY}
zidodi=$(realpath -- "$zidodi") && client=$(realpath -- "$client") || exit 2
for tool in dbus-daemon dbus-send xdotool /usr/bin/python3 /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh installs it)" >&2; exit 2; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "python3-pyatspi is missing" >&2; exit 2; }
[ "${DESK_KIND:-}" = wayland ] || { echo "weston.sh runs under session.py weston-on-x" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zidodi-weston-reader.XXXXXX")
. "$(dirname "$0")/session.sh"
app_pid=""
session_exit='[ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null'
start_session

collection=$work/app/zidodi.txt
write_collection "$collection"

(cd "$work/app" && exec env -u DISPLAY WAYLAND_DEBUG=1 timeout -k 5 120 "$zidodi") 2>"$work/protocol.log" &
app_pid=$!

timeout 110 /usr/bin/python3 "$client" "$work/protocol.log"
status=$?
wait_gone "$app_pid"
app_pid=""
if [ "$gone_status" -ne 0 ]; then
  echo "zidodi ended with status $gone_status, not 0" >&2
  grep -v '^\[' "$work/protocol.log" | tail -20 >&2
  status=1
fi
exit $status
