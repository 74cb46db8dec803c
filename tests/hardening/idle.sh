#!/usr/bin/env bash
# Idle means idle: the window open and untouched for 10 s on a private X
# server costs the process no CPU time at all (utime + stime from
# /proc/PID/stat, in clock ticks), because GetMessage blocks in the toolkit's
# wait and nothing polls or ticks.
#   idle.sh ZIDODI COLLECTION [SECONDS]
set -u
zidodi=$1 collection=$2 seconds=${3:-10}
work=$(mktemp -d /tmp/zidodi-idle-XXXXXX)
on_exit='rm -rf "$work"'
. "$(dirname "$0")/../../tests/harness/x_session.sh"

# Ticks the process has used so far: fields 14 and 15, counted after the
# ')' that ends the command name.
ticks() {
  local rest
  rest=$(sed 's/^.*) //' "/proc/$1/stat") || return 1
  set -- $rest
  echo $(( ${12} + ${13} ))
}

mkdir -p "$work/home" "$work/run" "$work/cwd"
chmod 700 "$work/run"
cp "$collection" "$work/cwd/zidodi.txt"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_DATA_DIRS="$work/nowhere"
start_x
cd "$work/cwd"
"$zidodi" 2>"$work/zidodi.err" &
pid=$!
main=$(wait_window KIRVA) || exit 1
# Threads of the process running or waiting for the CPU (state R): on a busy
# machine a process that has work left may get no CPU time for a while.
runnable() { sed 's/^.*) \([A-Z]\).*/\1/' "/proc/$1"/task/*/stat 2>/dev/null | grep -c R; }
# Start-up is over, the first paint and whatever the toolkit does once,
# when for ten looks in a row, a tenth of a second apart, no thread of it
# wants the CPU and it has used none.
still=0 last=""
settled() {
  local now
  now=$(ticks "$pid") || return 1
  if [ "$now" = "$last" ] && [ "$(runnable "$pid")" = 0 ]; then still=$((still + 1)); else still=0 last=$now; fi
  [ "$still" -ge 10 ]
}
wait_until 60 settled || { echo "zidodi was still busy a minute after its window appeared" >&2; exit 1; }
before=$(ticks "$pid")
sleep "$seconds"
after=$(ticks "$pid")
xdotool windowfocus --sync "$main"
xdotool key shift+Escape
wait_gone "$pid"
echo "CPU ticks used in $seconds s untouched: $((after - before)) (clock ticks of $(getconf CLK_TCK) Hz)"
status=0
[ "$((after - before))" -eq 0 ] || { echo "the idle program used CPU time" >&2; status=1; }
[ "$gone_status" = 0 ] || { echo "zidodi ended with status $gone_status" >&2; cat "$work/zidodi.err" >&2; status=1; }
exit "$status"
