#!/usr/bin/env bash
# The main window, the two dialogs and the not-found box each have one
# size, and tell the window manager so: their size hints give the same
# minimum and maximum, their Motif hints hold neither resize nor maximise,
# and the window manager offers neither. Full screen, which openbox, xfwm4
# and IceWM offer every window whatever it asks, and maximise, asked for by
# another client (wmctrl, as a window menu would), are undone by the
# window: it stays at its size. Under IceWM, with its window menu's key
# taken off Shift+Esc as docs/desktops.md says, Shift+Esc closes the
# program.
#   x_fixed_size_hints.sh ZIDODI openbox|xfwm4|icewm
set -u
zidodi=$(realpath "$1")
wm=$2
. "$(dirname "$0")/../harness/x_session.sh"
need Xvfb xdotool xprop wmctrl "$wm"
work=$(mktemp -d /tmp/zidodi-hints-XXXXXX)
on_exit='rm -rf "$work"'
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
numbered_collection "$work/zidodi.txt"
(cd "$work" && XDG_RUNTIME_DIR="$work/run" exec "$zidodi") >"$work/zidodi.log" 2>&1 &
app=$!
failed=0
fail() { echo "FAIL: $*"; failed=1; }
main=$(wait_window KIRVA) || { cat "$work/zidodi.log"; exit 1; }

size() { read -r _ _ w h < <(xwin geometry "$1"); echo "$w $h"; }
state() { xprop -id "$1" _NET_WM_STATE; }
has_state() { grep -q "$2" <<<"$(state "$1")"; }
back_to_size() { ! has_state "$1" "$2" && [ "$(size "$1")" = "$3" ]; }
not_above() { ! has_state "$1" _NET_WM_STATE_ABOVE; }

# The window $1 (called $2) of one size: its hints, what the window manager
# offers it, and full screen and maximise undone. $3 is the Motif functions
# it must have besides move and close: minimise (0x8) for the main window,
# none for a dialog, which has no minimise button.
check_one_size() {
  local id=$1 name=$2 others=$3 width height hints functions decorations actions request toggle atom
  read -r width height < <(size "$id")
  hints=$(xprop -id "$id" WM_NORMAL_HINTS)
  grep -q "minimum size: $width by $height" <<<"$hints" && grep -q "maximum size: $width by $height" <<<"$hints" ||
    fail "the size hints do not hold $name to ${width}x$height: $hints"
  read -r _ functions decorations _ < <(xwin get "$id" _MOTIF_WM_HINTS)
  if [ -z "${decorations:-}" ]; then
    fail "$name has no Motif hints"
  else
    # Move 0x4 and close 0x20 (and the others asked for); not resize 0x2
    # nor maximise 0x10.
    (( (functions & 0x12) == 0 && (functions & (0x24 | others)) == (0x24 | others) )) ||
      fail "the Motif functions of $name are not move and close (with $others) alone: $functions"
    # Title 0x8 and border 0x2; not resize handles 0x4 (which IceWM offers
    # resizing for) nor a maximise button 0x40.
    (( (decorations & 0x44) == 0 && (decorations & 0xa) == 0xa )) ||
      fail "the Motif decorations of $name hold resize handles or a maximise button, or no title: $decorations"
  fi
  actions=$(xwin get "$id" _NET_WM_ALLOWED_ACTIONS)
  grep -Eq '_NET_WM_ACTION_(MAXIMIZE_HORZ|MAXIMIZE_VERT|RESIZE)' <<<"$actions" &&
    fail "$wm offers maximise or resize for $name: $actions"
  echo "$wm offers $name: $actions"

  # Each request, then one that shows when the window manager has dealt
  # with it (it takes them in turn): the window then goes back to its size.
  toggle=add
  for request in fullscreen maximized_vert,maximized_horz; do
    wmctrl -i -r "$id" -b add,$request
    wmctrl -i -r "$id" -b $toggle,above
    if [ $toggle = add ]; then
      wait_until 30 has_state "$id" _NET_WM_STATE_ABOVE || fail "$wm did not answer a request for $name: $(state "$id")"
      toggle=remove
    else
      wait_until 30 not_above "$id" || fail "$wm did not answer a request for $name: $(state "$id")"
    fi
    atom=_NET_WM_STATE_FULLSCREEN
    [ "$request" = fullscreen ] || atom=_NET_WM_STATE_MAXIMIZED
    wait_until 30 back_to_size "$id" "$atom" "$width $height" ||
      fail "after $request $name is $(size "$id"): $(state "$id")"
  done
}

check_one_size "$main" "the main window" 0x8
for dialog in "F1 ABOUT KIRVA" "F3 Search Word"; do
  read -r key title <<<"$dialog"
  xdotool windowactivate --sync "$main" key "$key"
  id=$(wait_window "$title") || { fail "$key showed no $title"; continue; }
  check_one_size "$id" "$title" 0
  if [ "$title" = "Search Word" ]; then
    # A key word no quote holds: the not-found box, titled with a blank.
    xdotool windowactivate --sync "$id" key Tab type zzqq
    xdotool key shift+Tab space
    if box=$(wait_window " "); then
      check_one_size "$box" "the not-found box" 0
      xdotool windowactivate --sync "$box" key Return
      wait_closed " " || fail "Enter did not close the not-found box"
    else
      fail "Find showed no not-found box"
    fi
  fi
  xdotool windowactivate --sync "$id" key Escape
  wait_closed "$title" || fail "Esc did not close $title"
done

xdotool windowactivate --sync "$main" key shift+Escape
wait_gone "$app"
[ "$gone_status" -eq 0 ] || fail "Shift+Esc did not end the program: status $gone_status"
[ "$failed" -eq 0 ] && echo "PASS: under $wm the window, the dialogs and the box keep their one size"
exit "$failed"
