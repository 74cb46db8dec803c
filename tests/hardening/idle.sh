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
# Let start-up finish: the first paint and whatever the toolkit does once.
sleep 2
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
