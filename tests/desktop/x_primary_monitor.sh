#!/usr/bin/env bash
# Two monitors side by side on one X screen, under a window manager: the
# window's fixed place is on the primary monitor, whose top-left is the
# origin of the program's coordinates, as on Windows. The primary on the
# left gives the place a single monitor gives; on the right the window and
# its Search dialog stand the left monitor's width further right, wholly on
# the primary.
#   x_primary_monitor.sh ZIDODI [openbox|xfwm4|icewm]
set -u
zidodi=$(realpath "$1")
wm=${2:-openbox}
. "$(dirname "$0")/../harness/x_session.sh"
need xrandr Xvfb xdotool xprop "$wm"
work=$(mktemp -d /tmp/zidodi-primary-XXXXXX)
on_exit='rm -rf "$work"'
trap 'x_stop; eval "$on_exit"' EXIT
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
mkdir -m 700 "$work/run"
numbered_collection "$work/zidodi.txt"
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
xwin() { /usr/bin/python3 -B "$(dirname "$0")/../harness/xwin.py" "$@" 2>/dev/null; }

# The primary's name is marked with '*'. Xvfb has one output, which goes
# with the primary: xfwm4 keeps a window inside the monitors that have an
# output, so that the other monitor is no place for it there.
monitors() {  # primary: left or right
  local other=left
  [ "$1" = left ] && other=right
  declare -A at=([left]=1024/270x768/203+0+0 [right]=1024/270x768/203+1024+0)
  xrandr --delmonitor left >/dev/null 2>&1
  xrandr --delmonitor right >/dev/null 2>&1
  xrandr --setmonitor "*$1" "${at[$1]}" screen >/dev/null &&
    xrandr --setmonitor "$other" "${at[$other]}" none >/dev/null || return 1
  xrandr --listmonitors | grep -q "^ *[0-9]*: [+]*\*$1 " || { xrandr --listmonitors; return 1; }
}

case "$wm" in
  openbox) wm_command=(openbox --sm-disable) ;;
  # xfwm4 reads its settings through xfconf, which needs a session bus.
  xfwm4) wm_command=(dbus-run-session -- xfwm4 --compositor=off --sm-client-disable) ;;
  icewm) wm_command=(icewm) ;;
  *) echo "no such window manager: $wm" >&2; exit 2 ;;
esac
# One X server with its monitors, its window manager and the program, each
# run afresh (xfwm4 reads the monitors once): where the main window and the
# Search dialog stand (x y width height each, as the X server has them).
placed() {  # primary
  local app main search main_at search_at
  # No reset when the last client leaves: the monitors are set before any
  # window manager is there to hold the server up.
  x_start 15 -screen 0 2048x768x24 -noreset || { fail "Xvfb did not start: $(cat "$work/xvfb.log")"; return 1; }
  monitors "$1" || { fail "the primary could not be put on the $1"; return 1; }
  "${wm_command[@]}" >"$work/wm.log" 2>&1 &
  wm_pid=$!
  xwin wait-wm 30 || { fail "$wm did not take the screen: $(cat "$work/wm.log")"; return 1; }
  (cd "$work" && XDG_RUNTIME_DIR="$work/run" exec "$zidodi") >"$work/zidodi.log" 2>&1 &
  app=$!
  main=$(wait_window KIRVA) || { cat "$work/zidodi.log" >&2; end_process "$app"; return 1; }
  xdotool windowactivate --sync "$main"
  main_at=$(xwin geometry "$main")
  xdotool key F3
  search=$(wait_window "Search Word") || { end_process "$app"; return 1; }
  search_at=$(xwin geometry "$search")
  xdotool key Escape
  wait_closed "Search Word" || fail "the Search dialog stayed after Esc"
  # Not Shift+Esc, which IceWM keeps for its window menu.
  end_process "$app"
  wait "$app" 2>/dev/null
  echo "$main_at $search_at"
}

placed left >"$work/left"
x_stop
placed right >"$work/right"
x_stop
read -r lx ly lw lh slx sly _ _ <"$work/left"
read -r rx ry rw rh srx sry srw _ <"$work/right"
echo "$wm, primary on the left: main window at $lx,$ly (${lw}x$lh), Search dialog at $slx,$sly"
echo "$wm, primary on the right: main window at $rx,$ry (${rw}x$rh), Search dialog at $srx,$sry"
if [ -z "${lx:-}" ] || [ -z "${rx:-}" ]; then
  fail "a window did not come up"
else
  (( rx == lx + 1024 && ry == ly )) || fail "the main window is not as far into the primary on the right: $rx,$ry"
  (( rx >= 1024 && rx + rw <= 2048 )) || fail "the main window is not wholly on the primary: $rx, width $rw"
  (( srx == slx + 1024 && sry == sly )) || fail "the Search dialog did not follow the main window: $srx,$sry"
  (( srx >= 1024 && srx + srw <= 2048 )) || fail "the Search dialog is not on the primary: $srx"
fi
[ "$failed" -eq 0 ] && echo "PASS: $wm places the window on the primary monitor"
exit "$failed"
