# shellcheck shell=bash
# A private X server for a script or a test, and the waits that go with it.
# Sourced; the caller sets work= (a scratch folder) first. The server picks
# a free display itself (-displayfd), so runs side by side never clash; its
# messages go to $work/xvfb.log.
#
#   x_start SECONDS XVFB_OPTION...
#                     starts Xvfb with the options given (its -screen, say),
#                     waits up to SECONDS for it to name its display and
#                     exports DISPLAY; returns 1 if it did not come up.
#                     It also sets no session bus for what runs on it, so
#                     a desktop's bus or dbus-launch changes nothing; a
#                     test that needs a bus starts its own afterwards and
#                     exports its address
#   x_stop            ends it, with SIGKILL if it is still there after 2 s;
#                     nothing to do if none runs. Every way out should call it.
#   end_process PID   the same for any child (nothing to do for an empty PID)
#   x_window TITLE SECONDS
#                     prints the id of the visible window whose title is
#                     TITLE, waiting up to SECONDS; returns 1 if none came
#
# For a test driven with xdotool, the whole session:
#   start_x           needs Xvfb and xdotool (exits 2 without them, or if the
#                     server does not come up in 15 s), starts a 1024x768
#                     server, puts Qt on it and ends it on exit
#   wait_window TITLE x_window for 30 s, saying so if no window came
#   wait_closed TITLE [SECONDS]
#                     waits up to 30 s (or SECONDS) until no window has the
#                     title TITLE; says so only after the 30 s
#   wait_gone PID     waits up to 30 s for PID (a child) to end, killing it
#                     after that; its exit status goes to gone_status
#   wait_until SECONDS CHECK...
#                     runs CHECK every 0.1 s until it succeeds, for up to
#                     SECONDS by the clock; returns 1 if it never did
#   start_wm          after start_x: a window manager (openbox) on the server,
#                     for tests of what a window manager is told; exits 2
#                     without openbox or if it has not taken the screen in
#                     30 s. x_stop ends it first.
#
# What a script needs, before it starts anything (sourcing this file starts
# nothing, so it may come first):
#   need TOOL...      exits 2 naming the first TOOL (a command, or a program's
#                     path) that is not there; scripts/deps.sh installs them
#   need_python MODULE...
#                     the same for Python modules /usr/bin/python3 must import
#   numbered_collection PATH
#                     writes there a collection of 111 quotes, "Quote number
#                     K"; quote 0 loses its first byte, so a draw of 0 shows
#                     text too
#
# Each of these waits for what must happen, and its deadline only stops a
# hang: 30 s is long enough for a busy 2-core machine running the sanitizer
# build, as in waits.py.
# The caller may name its own clean-up in on_exit; it runs after x_stop.
#
# x_start, x_stop and x_window may be used under set -e: none of them fails
# but where it says it returns 1.

x_pid=""
wm_pid=""

need() {
  local tool
  for tool; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh installs it)" >&2; exit 2; }
  done
}

numbered_collection() {  # path
  {
    printf '\r\nQuote number 0\r\n*'
    for k in $(seq 110); do printf '\r\nQuote number %d\r\n*' "$k"; done
  } >"$1"
}

need_python() {
  local modules
  modules=$(IFS=,; echo "$*")
  /usr/bin/python3 -c "import $modules" 2>/dev/null ||
    { echo "/usr/bin/python3 cannot import $modules (scripts/deps.sh installs them)" >&2; exit 2; }
}

# The keyboard files the server reads: where xkeyboard-config would have
# xdotool press F1 as Alt+F1, a copy that does not, made by the harness's
# session (session.py, which tells why). Prints the server's option for that
# copy, or nothing.
x_keyboard_files() {
  /usr/bin/python3 -B "$(dirname "${BASH_SOURCE[0]}")/session.py" keyboard-files "$work" 2>/dev/null || true
}

x_start() {
  local seconds=$1 fifo="$work/display-number" number keyboard
  shift
  rm -f "$fifo" && mkfifo "$fifo" || return 1
  keyboard=$(x_keyboard_files)
  # shellcheck disable=SC2086  # the option and its folder, or nothing
  Xvfb -displayfd 3 $keyboard "$@" -nolisten tcp 3>"$fifo" 2>"$work/xvfb.log" &
  x_pid=$!
  # A server that dies before naming its display closes the pipe: no wait.
  read -r -t "$seconds" number <"$fifo" && [ -n "$number" ] || return 1
  export DISPLAY=":$number"
  # An address of no known kind: the D-Bus library gives up at once.
  export DBUS_SESSION_BUS_ADDRESS=disabled:
}

# Ends a child: SIGTERM, then SIGKILL if it is still there after 2 s.
end_process() {  # pid, or nothing
  local i
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || true
  for i in $(seq 20); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

x_stop() {
  end_process "$wm_pid"
  wm_pid=""
  end_process "$x_pid"
  x_pid=""
}

x_window() {
  local id
  id=$(timeout "$2" xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
  [ -n "$id" ] || return 1
  echo "$id"
}

start_x() {
  command -v Xvfb >/dev/null && command -v xdotool >/dev/null ||
    { echo "Xvfb and xdotool are needed (scripts/deps.sh)" >&2; exit 2; }
  trap 'x_stop; eval "${on_exit:-:}"' EXIT
  x_start 15 -screen 0 1024x768x24 || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 2; }
  unset WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=xcb
}

wait_until() {  # seconds, check...
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

wait_window() {
  x_window "$1" 30 || { echo "no window \"$1\" appeared" >&2; return 1; }
}

no_window_titled() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
wait_closed() {
  wait_until "${2:-30}" no_window_titled "$1" && return 0
  [ -n "${2:-}" ] || echo "window \"$1\" did not close" >&2
  return 1
}

process_gone() { ! kill -0 "$1" 2>/dev/null; }
wait_gone() {
  local pid=$1 i
  if ! wait_until 30 process_gone "$pid"; then
    echo "process $pid did not end" >&2
    # Its children too: a tracer such as strace may not end while they run.
    pkill -TERM -P "$pid" 2>/dev/null
    kill "$pid" 2>/dev/null
    for i in $(seq 20); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    pkill -KILL -P "$pid" 2>/dev/null
    kill -KILL "$pid" 2>/dev/null
  fi
  gone_status=0
  wait "$pid" || gone_status=$?
}

start_wm() {
  command -v openbox >/dev/null && command -v xprop >/dev/null ||
    { echo "openbox and xprop are needed (scripts/deps.sh)" >&2; exit 2; }
  openbox --sm-disable >"$work/wm.log" 2>&1 &
  wm_pid=$!
  /usr/bin/python3 -B "$(dirname "${BASH_SOURCE[0]}")/xwin.py" wait-wm 30 && return 0
  echo "openbox did not take the screen" >&2
  cat "$work/wm.log" >&2
  exit 2
}
