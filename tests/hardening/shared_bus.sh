#!/usr/bin/env bash
# A bare X session whose bus an earlier program started through dbus-launch
# (named on the display only, in no variable and no runtime folder): the
# program joins that bus instead of going without one, and starts no bus of
# its own. Needs dbus-launch (dbus-x11), Xvfb, xdotool and strace.
#   shared_bus.sh ZIDODI COLLECTION
set -u
zidodi=$1 collection=$2
for tool in dbus-launch strace; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (scripts/deps.sh)"; exit 77; }
done
work=$(mktemp -d /tmp/zidodi-shared-bus-XXXXXX)
bus_pid="" launcher_pids=""
on_exit='[ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null; [ -n "$launcher_pids" ] && kill $launcher_pids 2>/dev/null; rm -rf "$work"'
. "$(dirname "$0")/../../tests/harness/x_session.sh"

. "$(dirname "$0")/traced_run.sh"
traced_surroundings "$collection"
start_x
unset DBUS_SESSION_BUS_ADDRESS
machine=$(cat /var/lib/dbus/machine-id 2>/dev/null || cat /etc/machine-id)
# The way the D-Bus library starts a bus for a display, as an earlier program did.
eval "$(dbus-launch --autolaunch="$machine" --sh-syntax --close-stderr)"
bus_pid=${DBUS_SESSION_BUS_PID:-}
# dbus-launch leaves a process of its own behind to watch the display, which
# need not see the display go: it ends with the test. It is known by that
# display, this test's own.
for p in /proc/[0-9]*; do
  [ "$(cat "$p/comm" 2>/dev/null)" = dbus-launch ] && tr '\0' '\n' <"$p/environ" 2>/dev/null | grep -qxF "DISPLAY=$DISPLAY" &&
    launcher_pids="$launcher_pids ${p#/proc/}"
done
socket=${DBUS_SESSION_BUS_ADDRESS#unix:path=}
socket=${socket%%,*}
unset DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_PID DBUS_SESSION_BUS_WINDOWID
[ -n "$bus_pid" ] && [ -S "$socket" ] || { echo "dbus-launch started no bus"; exit 2; }

cd "$work/cwd"
strace -f -qq -o "$work/trace" -e trace=execve,connect "$zidodi" 2>"$work/err" &
pid=$!
failed=0
if main=$(wait_window KIRVA); then
  xdotool windowfocus --sync "$main" key shift+Escape
else
  failed=1
fi
wait_gone "$pid"
[ "$gone_status" = 0 ] || { echo "zidodi ended with status $gone_status"; cat "$work/err"; failed=1; }
if ! grep -qF "sun_path=\"$socket\"" "$work/trace"; then
  echo "FAIL: zidodi did not join the display's bus at $socket"
  grep -E 'connect\(|dbus' "$work/trace" | head -20
  failed=1
fi
if grep -E '^[0-9]+ +execve\("[^"]*/dbus-daemon"' "$work/trace"; then
  echo "FAIL: zidodi started a bus of its own"
  failed=1
fi
[ "$failed" = 0 ] && echo "joined the display's bus at $socket"
exit "$failed"
