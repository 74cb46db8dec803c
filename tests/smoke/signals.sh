#!/usr/bin/env bash
# How the program ends from outside, on X11 or on Wayland: SIGTERM, SIGINT
# and SIGHUP end it at once as killed by that signal (status 128 + N, no
# core, nothing printed), SIGUSR1 without ZIDODI_COUNTS neither ends it nor
# prints anything, and losing the display server ends it with one
# line on standard error and status 1, whether the main window, the Search
# dialog or a message box is open. Each case has a display server of its
# own, and nothing is left running afterwards.
#   signals.sh x11|wayland HELD_OPEN
# HELD_OPEN is tests/smoke/held_open.cpp; it prints "WHAT open" once ready.
set -u
platform=${1:?usage: signals.sh x11|wayland HELD_OPEN} probe=$(realpath "${2:?usage: signals.sh x11|wayland HELD_OPEN}")
work=$(mktemp -d "${TMPDIR:-/tmp}/zidodi-signals.XXXXXX")
. "$(dirname "$0")/../../tests/harness/x_session.sh"
. "$(dirname "$0")/case_result.sh"
wl_pid=""
server_stop() {
  x_stop
  if [ -n "$wl_pid" ]; then
    kill "$wl_pid" 2>/dev/null
    wait "$wl_pid" 2>/dev/null
    wl_pid=""
  fi
}
trap 'server_stop; rm -rf "$work"' EXIT
case $platform in
  x11) command -v Xvfb >/dev/null || { echo "Xvfb is needed (scripts/deps.sh)"; exit 77; } ;;
  wayland) command -v weston >/dev/null || { echo "weston is needed (scripts/deps.sh)"; exit 77; } ;;
  *) echo "unknown platform $platform"; exit 2 ;;
esac

# A headless Weston with a runtime folder and a socket of its own.
listening() { [ -S "$1" ] || ! kill -0 "$wl_pid" 2>/dev/null; }
wl_start() {
  local name="zidodi-signals-$$"
  mkdir -p -m 700 "$work/wayland"
  XDG_RUNTIME_DIR="$work/wayland" weston --backend=headless-backend.so --use-pixman --socket="$name" \
    --idle-time=0 >"$work/weston.log" 2>&1 &
  wl_pid=$!
  # The socket appears once Weston listens; a Weston that dies first ends the wait.
  wait_until 30 listening "$work/wayland/$name" || return 1
  [ -S "$work/wayland/$name" ] || return 1
  export XDG_RUNTIME_DIR="$work/wayland" WAYLAND_DISPLAY="$name" QT_QPA_PLATFORM=wayland
  unset DISPLAY
}

server_start() {
  if [ "$platform" = x11 ]; then
    x_start 15 -screen 0 800x600x24 || return 1
    export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p -m 700 "$work/runtime"
    unset WAYLAND_DISPLAY
  else
    wl_start || return 1
    export DBUS_SESSION_BUS_ADDRESS=disabled:
  fi
}

server_kill() {
  if [ "$platform" = x11 ]; then kill "$x_pid"; else kill "$wl_pid"; fi
}

# What the program printed says WHAT is open, or it has ended.
open_or_ended() { grep -q "^$what open$" "$work/out" 2>/dev/null || ! kill -0 "$pid" 2>/dev/null; }
# The kernel holds the signal for the process no more: it has been
# delivered (or the process is gone). "lost" is no signal.
delivered() {  # pid, signal name
  local number pending mask
  [ "$2" != lost ] || return 0
  number=$(kill -l "$2") || return 0
  pending=$(sed -n 's/^\(SigPnd\|ShdPnd\):[[:space:]]*/0x/p' "/proc/$1/status" 2>/dev/null) || return 0
  for mask in $pending; do (( (mask >> (number - 1)) & 1 )) && return 1; done
  return 0
}

if [ "$platform" = x11 ]; then lost="lost the connection to the display \"?:[0-9]+\"?"
else lost="lost the connection to the Wayland display \"?zidodi-signals-[0-9]+\"?"; fi

# what is open | how it is ended | status | what standard error holds
cases=(
  "window|TERM|143|"
  "window|USR1 TERM|143|"
  "window|INT|130|"
  "window|HUP|129|"
  "dialog|TERM|143|"
  "dialog|INT|130|"
  "dialog|HUP|129|"
  "box|TERM|143|"
  "box|INT|130|"
  "box|HUP|129|"
  "window|lost|1|$lost"
  "dialog|lost|1|$lost"
  "box|lost|1|$lost"
)

mkdir -p "$work/with" "$work/without"
{ printf '*'; for k in $(seq 1 110); do printf ' Quote %d of the signal test.*' "$k"; done; } >"$work/with/zidodi.txt"
export HOME="$work/home" XDG_DATA_HOME="$work/nowhere" XDG_DATA_DIRS="$work/nowhere"
unset ZIDODI_COUNTS
failed=0
started=()
for c in "${cases[@]}"; do
  IFS='|' read -r what how status expect <<<"$c"
  name="$platform, $what open, $how"
  if ! server_start; then
    echo "FAIL $name: the display server did not start"; cat "$work"/*.log; failed=1; server_stop; continue
  fi
  # The box is the file error box: no collection where it is started.
  folder=with
  [ "$what" = box ] && folder=without
  rm -f "$work/out" "$work/err" "$work/$folder"/core*
  # The signals' own actions (a script's background job would ignore
  # SIGINT); no core size limit, so a core would show.
  (cd "$work/$folder" && ulimit -c unlimited &&
   exec env --default-signal=INT,TERM,HUP PATH="$work/nowhere" "$probe" "$what") >"$work/out" 2>"$work/err" &
  pid=$!
  started+=("$pid" "${x_pid:-}${wl_pid:-}")
  ready=""
  wait_until 60 open_or_ended && grep -q "^$what open$" "$work/out" && ready=yes
  problem=""
  # Bash itself reports a job killed by SIGHUP; that line is not the program's.
  exec 3>&2 2>/dev/null
  if [ -z "$ready" ]; then
    problem="the $what never opened"
  else
    # Several signals are sent in turn, each once the one before has been
    # delivered: only the last may end the program.
    for sig in $how; do
      if [ "$sig" = lost ]; then server_kill; else kill -s "$sig" "$pid"; fi
      wait_until 30 delivered "$pid" "$sig" || { problem="SIG$sig still pending 30 s later"; break; }
    done
    [ -n "$problem" ] || wait_until 30 process_gone "$pid" || problem="still running 30 s later"
  fi
  kill -KILL "$pid" 2>/dev/null
  wait "$pid"
  rc=$?
  exec 2>&3 3>&-
  lines=$(wc -l <"$work/err")
  if [ -z "$problem" ]; then
    if [ "$rc" != "$status" ]; then problem="status $rc, not $status"
    elif compgen -G "$work/$folder/core*" >/dev/null; then problem="it dumped core"
    elif [ -z "$expect" ] && [ -s "$work/err" ]; then problem="it printed on standard error"
    elif [ -n "$expect" ] && [ "$lines" != 1 ]; then problem="$lines lines on standard error, not one"
    elif [ -n "$expect" ] && ! grep -Eq "^zidodi: $expect\$" "$work/err"; then problem="the line does not say \"$expect\""
    fi
  fi
  server_stop
  case_result "$name" "$problem" "$work/err" "status $rc${expect:+, $(cat "$work/err")}"
done
# Nothing is left: no program, no display server.
for p in "${started[@]}"; do
  if kill -0 "$p" 2>/dev/null; then echo "FAIL: process $p is still running"; failed=1; kill -KILL "$p"; fi
done
exit $failed
