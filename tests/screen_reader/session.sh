# shellcheck shell=bash
# The desktop a screen reader test runs in, private to the test: an X server
# (or the harness's Weston, see start_session), a session bus with the
# accessibility bus and registry it starts, and a home, runtime folder and
# temporary folder in the scratch folder. Sourced after
# work= (the scratch folder) is set; call start_session. Accessibility is
# switched on the way a screen reader does it, through the bus's
# org.a11y.Status, not by anything in the program's environment. Everything
# it starts ends with the script; it writes only in its scratch folder.
# The caller names its own clean-up in session_exit (it runs first).

. "$(dirname "${BASH_SOURCE[0]}")/../../tests/harness/x_session.sh"

bus_pid=""
# The bus and all it starts (the accessibility bus launcher, its bus and the
# registry, which leave the bus's process tree) carry this mark.
mark="ZIDODI_SCREEN_READER_TEST=$work"

marked_processes() {
  local p
  for p in /proc/[0-9]*; do
    { tr '\0' '\n' <"$p/environ"; } 2>/dev/null | grep -qxF "$mark" && echo "${p#/proc/}"
  done
}

none_marked() { [ -z "$(marked_processes)" ]; }
end_session() {
  local i
  eval "${session_exit:-:}"
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
  # What the bus started ends with it; what is left is asked to end, then
  # made to.
  if ! wait_until 3 none_marked; then
    for i in $(marked_processes); do kill -TERM "$i" 2>/dev/null; done
    wait_until 2 none_marked || for i in $(marked_processes); do kill -KILL "$i" 2>/dev/null; done
  fi
  rm -rf "$work"
}

start_session() {
  local bus_out
  # Under the harness's Weston (session.py weston-on-x runs the test, with
  # DESK_KIND=wayland) the program goes on Weston and the keys go to
  # Weston's window on the X server; the socket is named by its whole path,
  # since the runtime folder is the test's own from here on.
  if [ "${DESK_KIND:-}" = wayland ]; then
    [ -n "${WAYLAND_DISPLAY:-}" ] && [ -n "${XDG_RUNTIME_DIR:-}" ] && [ -n "${DISPLAY:-}" ] ||
      { echo "session.py weston-on-x gave no Weston on an X server" >&2; exit 2; }
    case $WAYLAND_DISPLAY in /*) ;; *) export WAYLAND_DISPLAY="$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ;; esac
  fi
  mkdir -p "$work/home" "$work/tmp" "$work/app" && mkdir -m 700 "$work/run"
  export HOME="$work/home" TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/run"
  export GSETTINGS_BACKEND=memory PYTHONDONTWRITEBYTECODE=1
  unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME NO_AT_BRIDGE
  on_exit=end_session
  if [ "${DESK_KIND:-}" = wayland ]; then
    trap 'eval "${on_exit:-:}"' EXIT
    export QT_QPA_PLATFORM=wayland
  else
    start_x
  fi
  # The session bus; the accessibility bus is started on it when first asked.
  bus_out=$(env "$mark" dbus-daemon --session --address="unix:path=$work/run/bus" --fork \
              --print-address=1 --print-pid=1) || { echo "the session bus did not start" >&2; exit 2; }
  DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus_out")
  bus_pid=$(sed -n 2p <<<"$bus_out")
  export DBUS_SESSION_BUS_ADDRESS
  # What a screen reader sets when it starts: the toolkits then open their
  # accessibility bridges. An accessibility bus of at-spi2-core 2.62 or later
  # has only IsEnabled, which they read as well.
  local status property=ScreenReaderEnabled
  status=$(timeout 20 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Introspectable.Introspect) || { echo "the accessibility bus did not start" >&2; exit 2; }
  grep -q 'name="ScreenReaderEnabled"' <<<"$status" || property=IsEnabled
  timeout 20 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:$property variant:boolean:true \
    >/dev/null || { echo "the accessibility bus did not start" >&2; exit 2; }
}

# A collection whose quotes show decoding and all three kinds of line break:
# Windows-1252 letters, an '&' and markup, which must be read as written.
# Each quote carries its number.
# Waits for the program to end (wait_gone); 1, with its log, if it ended
# with other than 0.
ended_cleanly() {  # pid log
  wait_gone "$1"
  [ "$gone_status" -eq 0 ] && return 0
  echo "zidodi ended with status $gone_status, not 0" >&2
  cat "$2" >&2
  return 1
}

write_collection() {  # path
  {
    printf '\nCaf\xe9 & <b>cr\xe8me</b> 0\r\nsecond\nthird\rfourth*'   # quote 0 loses its first byte
    for k in $(seq 1 110); do printf 'Caf\xe9 & <b>cr\xe8me</b> %d\r\nsecond\nthird\rfourth*' "$k"; done
  } >"$1"
}
