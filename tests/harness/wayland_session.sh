# shellcheck shell=bash
# A private Wayland compositor (Weston) for a script or a test, and the waits
# that go with it. Sourced; the caller sets work= (a scratch folder) first.
# Weston gets a runtime folder of its own ($work/wayland, mode 0700) and its
# own socket name, so runs side by side never clash; its messages go to
# $work/weston.log. Its shell closes windows at once, without the fade: while
# a closing window fades, Weston gives the keyboard to no window, and keys
# typed then reach nobody.
#
#   wl_start SECONDS [WESTON_OPTION...]
#                     starts a headless Weston (no screen, no input) with the
#                     options given, waits up to SECONDS for its socket and
#                     exports XDG_RUNTIME_DIR and WAYLAND_DISPLAY; returns 1 if
#                     it did not come up
#   wl_start_on_x SECONDS [WESTON_OPTION...]
#                     the same, but Weston shows its screen as a window on the
#                     X server in DISPLAY (x_start first) and takes its input
#                     from there: keys and clicks xdotool sends to that window
#                     reach the Wayland clients through Weston's own seat
#   wl_stop           ends Weston, with SIGKILL if it is still there after
#                     2 s; nothing to do if none runs. Every way out should
#                     call it. wl_pid holds Weston's process id meanwhile.
#   wl_alive          succeeds while Weston runs
#   wait_log FILE SECONDS PATTERN
#                     waits up to SECONDS until FILE has a line matching the
#                     extended regular expression PATTERN; returns 1 if none
#   wait_for CHECK... runs CHECK every 0.1 s for up to 15 s until it succeeds
#   press_until KEY CHECK...
#                     types KEY (xdotool) until CHECK succeeds, up to five
#                     times, 2 s each: a busy machine may hand a key to a
#                     window not yet ready for it
#   gone PID          succeeds once the process has ended
#
# For a test of the program on Wayland driven with xdotool, the whole session:
#   start_wayland     needs Xvfb, xdotool and weston (exits 2 without them, or
#                     if either does not come up in 15 s): a 1024x768 X server
#                     and Weston's 800x600 screen on it, the pointer over that
#                     screen, Qt on Wayland (QT_QPA_PLATFORM=wayland); both end
#                     on exit. Start the program with `env -u DISPLAY` so it
#                     cannot fall back to X.
# It uses x_session.sh, which it sources; the caller may name its own clean-up
# in on_exit, run after wl_stop and x_stop.

. "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

wl_pid=""

# The socket appears once Weston listens; a Weston that dies first ends the wait.
wl_launch() {  # seconds, backend, weston options...
  local seconds=$1 backend=$2 i name
  shift 2
  name="zidodi-wl-$$-$RANDOM"
  mkdir -p "$work/wayland" && chmod 700 "$work/wayland" || return 1
  printf '[shell]\nclose-animation=none\nstartup-animation=none\n' >"$work/weston.ini"
  XDG_RUNTIME_DIR="$work/wayland" weston --config="$work/weston.ini" --backend="$backend" --use-pixman \
    --socket="$name" --idle-time=0 "$@" >"$work/weston.log" 2>&1 &
  wl_pid=$!
  for i in $(seq $((seconds * 10))); do
    [ -S "$work/wayland/$name" ] && break
    kill -0 "$wl_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  [ -S "$work/wayland/$name" ] || return 1
  export XDG_RUNTIME_DIR="$work/wayland" WAYLAND_DISPLAY="$name"
}

wl_start() {
  local seconds=$1
  shift
  wl_launch "$seconds" headless-backend.so "$@"
}

wl_start_on_x() {
  local seconds=$1
  shift
  wl_launch "$seconds" x11-backend.so "$@"
}

wl_stop() {
  end_process "$wl_pid"
  wl_pid=""
}

wl_alive() { [ -n "$wl_pid" ] && kill -0 "$wl_pid" 2>/dev/null; }

wait_log() {  # file, seconds, pattern
  local i
  for i in $(seq $(($2 * 10))); do
    grep -Eq -- "$3" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

wait_for() {  # check...
  local i
  for i in $(seq 150); do "$@" && return 0; sleep 0.1; done
  return 1
}
press_until() {  # key, check...
  local key=$1 i j
  shift
  for i in 1 2 3 4 5; do
    xdotool key "$key"
    for j in $(seq 20); do "$@" && return 0; sleep 0.1; done
  done
  return 1
}
gone() { ! kill -0 "$1" 2>/dev/null; }

start_wayland() {
  command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v weston >/dev/null ||
    { echo "Xvfb, xdotool and weston are needed (scripts/deps.sh)" >&2; exit 2; }
  trap 'wl_stop; x_stop; eval "${on_exit:-:}"' EXIT
  x_start 15 -screen 0 1024x768x24 || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 2; }
  wl_start_on_x 15 --width=800 --height=600 ||
    { echo "Weston did not start" >&2; cat "$work/weston.log" >&2; exit 2; }
  # With no X window manager the keys go to the window under the pointer.
  xdotool mousemove 400 300
  export QT_QPA_PLATFORM=wayland
}
