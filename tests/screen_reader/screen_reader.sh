#!/usr/bin/env bash
# zidodi as a screen reader meets it: on a private X server and a private
# session bus, with the accessibility bus and registry that bus starts, a
# real AT-SPI client (reader.py, on Debian's pyatspi) reads the window, the
# quote, the menu and the Search dialog and hears each new quote.
# Accessibility is switched on the way a screen reader does it, through the
# bus's org.a11y.Status, not by anything in the program's environment.
# Everything it starts ends with it; it writes only in its scratch folder.
# Usage: screen_reader.sh ZIDODI READER_PY
set -u
zidodi=${1:?usage: screen_reader.sh ZIDODI READER_PY}
reader=${2:?usage: screen_reader.sh ZIDODI READER_PY}
zidodi=$(realpath -- "$zidodi") && reader=$(realpath -- "$reader") || exit 2
for tool in dbus-daemon dbus-send /usr/bin/python3 /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh installs it)" >&2; exit 2; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "python3-pyatspi is missing" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zidodi-screen-reader.XXXXXX")
. "$(dirname "$0")/../../scripts/x_session.sh"
mkdir -p "$work/home" "$work/tmp" "$work/app" && mkdir -m 700 "$work/run"
export HOME="$work/home" TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/run"
export GSETTINGS_BACKEND=memory PYTHONDONTWRITEBYTECODE=1 NO_AT_BRIDGE=0
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME

bus_pid=""
app_pid=""
# The bus and all it starts (the accessibility bus launcher, its bus and the
# registry, which leave the bus's process tree) carry this mark.
mark="ZIDODI_SCREEN_READER_TEST=$work"
marked_processes() {
  local p
  for p in /proc/[0-9]*; do
    { tr '\0' '\n' <"$p/environ"; } 2>/dev/null | grep -qxF "$mark" && echo "${p#/proc/}"
  done
}
end_session() {
  local i left
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
  for i in $(seq 30); do
    left=$(marked_processes)
    [ -z "$left" ] && break
    sleep 0.1
  done
  for i in $left; do kill -TERM "$i" 2>/dev/null; done
  sleep 0.3
  for i in $(marked_processes); do kill -KILL "$i" 2>/dev/null; done
  rm -rf "$work"
}
on_exit=end_session
start_x

# The session bus; the accessibility bus is started on it when first asked.
bus_out=$(env "$mark" dbus-daemon --session --address="unix:path=$work/run/bus" --fork \
            --print-address=1 --print-pid=1) || { echo "the session bus did not start" >&2; exit 2; }
DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus_out")
bus_pid=$(sed -n 2p <<<"$bus_out")
export DBUS_SESSION_BUS_ADDRESS
# What a screen reader sets when it starts: the toolkits then open their
# accessibility bridges.
timeout 20 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
  org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:ScreenReaderEnabled variant:boolean:true \
  >/dev/null || { echo "the accessibility bus did not start" >&2; exit 2; }

# A collection whose quotes show decoding and all three kinds of line break:
# Windows-1252 letters, an '&' and markup, which must be read as written.
collection=$work/app/zidodi.txt
{
  printf '\nCaf\xe9 & <b>cr\xe8me</b> 0\r\nsecond\nthird\rfourth*'   # quote 0 loses its first byte
  for k in $(seq 1 110); do printf 'Caf\xe9 & <b>cr\xe8me</b> %d\r\nsecond\nthird\rfourth*' "$k"; done
} >"$collection"

(cd "$work/app" && exec timeout -k 5 90 "$zidodi") >"$work/zidodi.log" 2>&1 &
app_pid=$!
wait_window KIRVA >/dev/null || { cat "$work/zidodi.log" >&2; exit 1; }

timeout 80 /usr/bin/python3 "$reader" "$collection"
status=$?
wait_gone "$app_pid"
app_pid=""
if [ "$gone_status" -ne 0 ]; then
  echo "zidodi ended with status $gone_status, not 0" >&2
  cat "$work/zidodi.log" >&2
  status=1
fi
exit $status
