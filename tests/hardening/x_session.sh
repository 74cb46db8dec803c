# A private X server for one test or script, and the waits that go with it.
# Sourced; the caller sets work= (a scratch folder) first.
#   start_x           starts Xvfb on a free display, exports DISPLAY
#   stop_x            ends it (called on exit)
#   wait_window TITLE prints the id of the window whose title is TITLE, waiting up to 15 s
#   wait_closed TITLE waits up to 15 s until no window has the title TITLE
#   wait_gone PID     waits up to 15 s for PID (a child) to end, killing it
#                     after that; its exit status goes to gone_status
# The caller may name its own clean-up in on_exit; it runs after stop_x.

x_pid=""

start_x() {
  command -v Xvfb >/dev/null && command -v xdotool >/dev/null ||
    { echo "Xvfb and xdotool are needed (scripts/deps.sh)" >&2; exit 2; }
  local fifo="$work/display-number"
  rm -f "$fifo" && mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" 2>"$work/xvfb.log" &
  x_pid=$!
  local number
  read -r -t 15 number <"$fifo" || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 2; }
  export DISPLAY=":$number"
  unset WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=xcb
  trap 'stop_x; eval "${on_exit:-:}"' EXIT
}

stop_x() {
  [ -n "$x_pid" ] && kill "$x_pid" 2>/dev/null && wait "$x_pid" 2>/dev/null
  x_pid=""
}

wait_window() {
  local id
  id=$(timeout 15 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
  [ -n "$id" ] || { echo "no window \"$1\" appeared" >&2; return 1; }
  echo "$id"
}

wait_closed() {
  local i
  for i in $(seq 150); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  echo "window \"$1\" did not close" >&2
  return 1
}

wait_gone() {
  local pid=$1 i
  for i in $(seq 150); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "process $pid did not end" >&2
    kill "$pid" 2>/dev/null
  fi
  gone_status=0
  wait "$pid" || gone_status=$?
}
