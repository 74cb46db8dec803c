#!/usr/bin/env bash
# Start-up on Wayland: on a private headless Weston, starts zidodi and
# gxmessage (a GTK 3 message box) RUNS times each, interleaved, and prints
# the medians of the time from exec to the first frame each hands the
# compositor and of the peak RSS, with the ratios of zidodi to gxmessage.
# Both are timed alike, by a preloaded probe (first_frame_probe.cpp), and
# show the same quote in a window of the same size. With a second build
# folder, its zidodi runs in the same rounds too (say, a build from before
# a change).
# Usage: bench/startup/wayland.sh BUILD_DIR [RUNS [OTHER_BUILD_DIR]]   (RUNS defaults to 30)
set -eu
build=$(cd "${1:?usage: wayland.sh BUILD_DIR [RUNS [OTHER_BUILD_DIR]]}" && pwd)
runs=${2:-30}
other=${3:+$(cd "$3" && pwd)}
for f in bin/zidodi bin/startup_compare bin/first_frame_probe.so; do
  [ -e "$build/$f" ] || { echo "wayland.sh: $build/$f is not built" >&2; exit 1; }
done
[ -z "$other" ] || [ -x "$other/bin/zidodi" ] || { echo "wayland.sh: $other/bin/zidodi is not built" >&2; exit 1; }
for c in weston gxmessage; do
  command -v $c >/dev/null || { echo "wayland.sh: $c is not installed (scripts/deps.sh installs it)" >&2; exit 1; }
done

# A private headless Weston from the test harness's session, which ends it
# with the script.
harness=$(cd "$(dirname "$0")/../../tests/harness" && pwd)
[ -n "${DESK_KIND:-}" ] || exec /usr/bin/python3 -B "$harness/session.py" weston-headless - bash "$0" "$@"
work=$(mktemp -d "${TMPDIR:-/tmp}/zidodi-startup-wl.XXXXXX")
trap 'rm -rf "$work"' EXIT

quote='A river cuts through rock not because of its power but because of its persistence, so keep at it a little every day and the canyon will follow.'
printf '%s' "$quote" >"$work/quote.txt"
{ printf '\n%s*' "$quote"; for _ in $(seq 1 110); do printf '%s*' "$quote"; done; } >"$work/zidodi.txt"

# gxmessage takes the size zidodi's window has on this screen; its first
# commit's buffer gives it (the probe ends the program there).
# The harness's protocol-log reader says it: TITLE|IDS OPEN DECORATION W H.
(cd "$work" && env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 LD_PRELOAD="$build/bin/first_frame_probe.so" \
  DBUS_SESSION_BUS_ADDRESS=disabled: "$build/bin/zidodi" 2>"$work/protocol.log" >/dev/null) || true
size=$(/usr/bin/python3 -B "$harness/wayland_log.py" windows "$work/protocol.log" |
  sed -nE '1s/.*\|[0-9]+ [0-9]+ [01] [0-9] ([0-9]+) ([0-9]+)$/\1x\2/p')
[ -n "$size" ] || { echo "wayland.sh: zidodi showed no window" >&2; exit 1; }

contenders=(zidodi "$build/bin/zidodi")
[ -z "$other" ] || contenders+=(-- other "$other/bin/zidodi")
contenders+=(-- gxmessage "$(command -v gxmessage)" -title KIRVA -geometry "$size" -wrap -file "$work/quote.txt")
echo "window $size, on Weston $(weston --version 2>&1 | awk '{print $2}')"
# The collection in the current directory, which zidodi looks in first. What
# the programs say on standard error (GTK's warnings of a headless seat
# with no keyboard) is shown only if a run fails.
cd "$work"
env -u DISPLAY QT_QPA_PLATFORM=wayland GDK_BACKEND=wayland LD_PRELOAD="$build/bin/first_frame_probe.so" \
  DBUS_SESSION_BUS_ADDRESS=disabled: \
  "$build/bin/startup_compare" "$runs" "${contenders[@]}" 2>"$work/stderr.log" ||
  { cat "$work/stderr.log" >&2; exit 1; }
