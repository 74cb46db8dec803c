#!/usr/bin/env bash
# zidodi on Weston as a screen reader meets it: run by the harness's
# session.py weston-on-x, so that the program is a Wayland client of a
# private Weston whose keys come from its window on a private X server; a
# private session bus and accessibility bus as session.sh makes them. The
# AT-SPI client given (on Debian's pyatspi) starts the program on the
# collection with its protocol log (WAYLAND_DEBUG) in the scratch folder,
# which it reads beside what it hears, and holds it to ending with 0.
# Usage: session.py weston-on-x - bash weston.sh ZIDODI CLIENT_PY
set -u
zidodi=${1:?usage: weston.sh ZIDODI CLIENT_PY}
client=${2:?usage: weston.sh ZIDODI CLIENT_PY}
zidodi=$(realpath -- "$zidodi") && client=$(realpath -- "$client") || exit 2
. "$(dirname "$0")/../harness/x_session.sh"
need dbus-daemon dbus-send xdotool /usr/bin/python3 /usr/libexec/at-spi-bus-launcher
need_python pyatspi
[ "${DESK_KIND:-}" = wayland ] || { echo "weston.sh runs under session.py weston-on-x" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zidodi-weston-reader.XXXXXX")
. "$(dirname "$0")/session.sh"
start_session

collection=$work/app/zidodi.txt
write_collection "$collection"

# The client starts the program once it listens: a bridge that opened
# before the client's listeners were known may never send it a thing.
ZIDODI="$zidodi" timeout 150 /usr/bin/python3 "$client" "$collection" "$work"
