#!/usr/bin/env bash
# The main window has one size, and tells the window manager so: its size
# hints give the same minimum and maximum, its Motif hints hold neither
# resize nor maximise, and the window manager offers neither. Full
# screen, which openbox, xfwm4 and IceWM offer every window whatever it
# asks, and maximise, asked for by another client (wmctrl, as a window
# menu would), are undone by the window: it stays at its size. Under IceWM,
# with its window menu's key taken off Shift+Esc as docs/desktops.md says, Shift+Esc
# closes the program.
#   x_fixed_size_hints.sh ZIDODI openbox|xfwm4|icewm
set -u
zidodi=$(realpath "$1")
wm=$2
for tool in Xvfb xdotool xprop wmctrl "$wm"; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (scripts/deps.sh)" >&2; exit 2; }
done
work=$(mktemp -d /tmp/zidodi-hints-XXXXXX)
on_exit='rm -rf "$work"'
. "$(dirname "$0")/../../tests/harness/x_session.sh"
trap 'x_stop; eval "$on_exit"' EXIT
x_start 15 -screen 0 1024x768x24 || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 2; }
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
mkdir -m 700 "$work/run" "$work/icewm"
# What docs/desktops.md tells an IceWM user to write in ~/.icewm/preferences.
echo 'KeySysWinMenu=""' >"$work/icewm/preferences"
case "$wm" in
  openbox) wm_command=(openbox --sm-disable) ;;
  # xfwm4 reads its settings through xfconf, which needs a session bus.
  xfwm4) wm_command=(dbus-run-session -- xfwm4 --compositor=off --sm-client-disable) ;;
  icewm) wm_command=(env ICEWM_PRIVCFG="$work/icewm" icewm) ;;
  *) echo "no such window manager: $wm" >&2; exit 2 ;;
esac
"${wm_command[@]}" >"$work/wm.log" 2>&1 &
wm_pid=$!
xwin() { /usr/bin/python3 -B "$(dirname "$0")/../harness/xwin.py" "$@" 2>/dev/null; }
xwin wait-wm 30 || { echo "$wm did not take the screen" >&2; cat "$work/wm.log" >&2; exit 2; }
{
  printf '\r\nQuote number 0\r\n*'
  for k in $(seq 110); do printf '\r\nQuote number %d\r\n*' "$k"; done
} >"$work/zidodi.txt"
(cd "$work" && XDG_RUNTIME_DIR="$work/run" exec "$zidodi") >"$work/zidodi.log" 2>&1 &
app=$!
failed=0
fail() { echo "FAIL: $*"; failed=1; }
main=$(wait_window KIRVA) || { cat "$work/zidodi.log"; exit 1; }

size() { read -r _ _ w h < <(xwin geometry "$main"); echo "$w $h"; }
read -r width height < <(size)
hints=$(xprop -id "$main" WM_NORMAL_HINTS)
grep -q "minimum size: $width by $height" <<<"$hints" && grep -q "maximum size: $width by $height" <<<"$hints" ||
  fail "the size hints do not hold the window to ${width}x$height: $hints"
read -r _ functions decorations _ < <(xwin get "$main" _MOTIF_WM_HINTS)
if [ -z "${decorations:-}" ]; then
  fail "the window has no Motif hints"
else
  # Move 0x4, minimise 0x8 and close 0x20; not resize 0x2 nor maximise 0x10.
  (( (functions & 0x12) == 0 && (functions & 0x2c) == 0x2c )) ||
    fail "the Motif functions are not move, minimise and close alone: $functions"
  # Title 0x8 and border 0x2; not resize handles 0x4 (which IceWM offers
  # resizing for) nor a maximise button 0x40.
  (( (decorations & 0x44) == 0 && (decorations & 0xa) == 0xa )) ||
    fail "the Motif decorations hold resize handles or a maximise button, or no title: $decorations"
fi
actions=$(xwin get "$main" _NET_WM_ALLOWED_ACTIONS)
grep -Eq '_NET_WM_ACTION_(MAXIMIZE_HORZ|MAXIMIZE_VERT|RESIZE)' <<<"$actions" && fail "$wm offers maximise or resize: $actions"
echo "$wm offers: $actions"

# Each request, then one that shows when the window manager has dealt with
# it (it takes them in turn): the window then goes back to its size.
state() { xprop -id "$main" _NET_WM_STATE; }
has_state() { grep -q "$1" <<<"$(state)"; }
back_to_size() { ! has_state "$1" && [ "$(size)" = "$width $height" ]; }
toggle=add
for request in fullscreen maximized_vert,maximized_horz; do
  wmctrl -i -r "$main" -b add,$request
  wmctrl -i -r "$main" -b $toggle,above
  if [ $toggle = add ]; then
    wait_until 30 has_state _NET_WM_STATE_ABOVE || fail "$wm did not answer a request: $(state)"
    toggle=remove
  else
    wait_until 30 bash -c "! xprop -id $main _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE" ||
      fail "$wm did not answer a request: $(state)"
  fi
  atom=_NET_WM_STATE_FULLSCREEN
  [ "$request" = fullscreen ] || atom=_NET_WM_STATE_MAXIMIZED
  wait_until 30 back_to_size "$atom" || fail "after $request the window is $(size): $(state)"
done

xdotool windowactivate --sync "$main" key shift+Escape
wait_gone "$app"
[ "$gone_status" -eq 0 ] || fail "Shift+Esc did not end the program: status $gone_status"
[ "$failed" -eq 0 ] && echo "PASS: under $wm the window keeps its one size"
exit "$failed"
