#!/usr/bin/env bash
# The dialogs and boxes under a real window manager (openbox): the About
# box, the Search dialog and the not-found box are each transient for their
# owner and marked modal, and ask for no minimise or maximise; a click on
# the disabled main window while one is open gives it back the focus and
# the top; the dialogs stand centred over the main window's client area.
# Then Ctrl+C at the main window puts the quote shown on the clipboard, read
# back by xclip. Shift+Esc ends the program with status 0.
#   x_modal.sh ZIDODI
set -u
zidodi=$(realpath "$1")
command -v xclip >/dev/null || { echo "xclip is needed (scripts/deps.sh)" >&2; exit 2; }
work=$(mktemp -d /tmp/zidodi-xmodal-XXXXXX)
on_exit='rm -rf "$work"'
. "$(dirname "$0")/../../tests/harness/x_session.sh"
start_x
start_wm
mkdir -m 700 "$work/run"
numbered_collection "$work/zidodi.txt"
(cd "$work" && XDG_RUNTIME_DIR="$work/run" exec "$zidodi") >"$work/zidodi.log" 2>&1 &
app=$!
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# Window properties, read by the harness (ids in decimal, as xdotool prints them).
xwin() { /usr/bin/python3 -B "$(dirname "$0")/../harness/xwin.py" "$@" 2>/dev/null; }
transient_for() { xwin get "$1" WM_TRANSIENT_FOR; }
active() { xwin active; }
top() { xwin top; }

# What the window manager was told of a dialog or box. Its Motif hints ask
# for a title bar and a close but no minimise or maximise (openbox keeps its
# own minimise all the same: it lets no Motif hint take a button away).
check_modal() {  # window, owner, what
  local state motif functions decorations actions
  [ "$(transient_for "$1")" = "$2" ] || fail "$3 is not transient for its owner"
  state=$(xwin get "$1" _NET_WM_STATE)
  grep -q _NET_WM_STATE_MODAL <<<"$state" || fail "$3 is not marked modal: $state"
  read -r _ functions decorations _ < <(xwin get "$1" _MOTIF_WM_HINTS)
  if [ -z "$decorations" ]; then
    fail "$3 has no Motif hints"
  else
    (( (functions & 0x18) == 0 && (functions & 0x20) != 0 )) ||
      fail "$3 asks for minimise or maximise, or for no close: functions $functions"
    (( (decorations & 0x60) == 0 )) || fail "$3 asks for a minimise or maximise button: decorations $decorations"
  fi
  actions=$(xwin get "$1" _NET_WM_ALLOWED_ACTIONS)
  grep -Eq '_NET_WM_ACTION_MAXIMIZE_(HORZ|VERT)' <<<"$actions" && fail "$3 can be maximised: $actions"
}

# Where a window stands on the screen: x y width height.
geometry() { xwin geometry "$1"; }

active_is() { [ "$(active)" = "$1" ]; }
active_and_top() { [ "$(active)" = "$1" ] && [ "$(top)" = "$1" ]; }

# A click on a corner of the main window's client area that the window on
# top does not cover gives the focus and the top back to that window.
click_main_gives_back() {  # window, what
  local i mx my mw mh dx dy dw dh x y
  read -r mx my mw mh < <(geometry "$main")
  read -r dx dy dw dh < <(geometry "$1")
  for x in $((mx + 3)) $((mx + mw - 4)); do
    y=$((my + mh - 4))
    (( x < dx || x >= dx + dw || y < dy || y >= dy + dh )) && break
  done
  if (( x >= dx && x < dx + dw && y >= dy && y < dy + dh )); then
    fail "$2 covers the main window's lower corners"
    return
  fi
  xdotool mousemove "$x" "$y" click 1
  wait_until 30 active_and_top "$1" && return 0
  fail "after a click on the main window, $2 has not the focus and the top (active $(active), top $(top))"
}

# cwCenter under the window manager: the dialog's middle stands over the
# middle of the main window's client area (the main window's X window less
# its menu bar), lower by half the title bar the program allows for.
check_centred() {  # window, what
  local mx my mw mh dx dy dw dh
  read -r mx my mw mh < <(geometry "$main")
  read -r dx dy dw dh < <(geometry "$1")
  local off_x=$(( (dx + dw / 2) - (mx + mw / 2) )) off_y=$(( (dy + dh / 2) - (my + mh / 2) ))
  (( off_x >= -2 && off_x <= 2 && off_y >= 12 && off_y <= 24 )) ||
    fail "$2 is not centred over the main window: off by $off_x, $off_y"
}

# The visible window transient for another, waiting up to 30 s.
child=""
has_child() {  # owner
  local w
  for w in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
    [ "$(transient_for "$w")" = "$1" ] && { child=$w; return 0; }
  done
  return 1
}
child_of() {  # owner
  wait_until 30 has_child "$1" && echo "$child"
}

main=$(wait_window KIRVA) || { cat "$work/zidodi.log"; exit 1; }
xdotool windowactivate --sync "$main"

xdotool key F1
if about=$(wait_window "ABOUT KIRVA"); then
  check_modal "$about" "$main" "the About box"
  check_centred "$about" "the About box"
  click_main_gives_back "$about" "the About box"
  xdotool key Escape
  wait_closed "ABOUT KIRVA" || fail "Esc left About open"
else
  fail "F1 opened no About box"
fi

xdotool windowactivate --sync "$main" key F3
if search=$(wait_window "Search Word"); then
  check_modal "$search" "$main" "the Search dialog"
  check_centred "$search" "the Search dialog"
  click_main_gives_back "$search" "the Search dialog"
  xdotool key Tab
  xdotool type --delay 20 zzqx
  xdotool key shift+Tab space
  if box=$(child_of "$search"); then
    check_modal "$box" "$search" "the not-found box"
    click_main_gives_back "$box" "the not-found box"
    xdotool key Return
    wait_closed "Search Word" || fail "the dialog stayed after the box"
  else
    fail "no box stood over the Search dialog"
  fi
else
  fail "F3 opened no Search dialog"
fi

# A search that finds quote 7, then the copy.
xdotool windowactivate --sync "$main" key F3
if search=$(wait_window "Search Word"); then
  # The window manager hands the new dialog the keyboard once it maps it.
  wait_until 30 active_is "$search" || fail "the second Search dialog did not take the keyboard"
  xdotool key Tab
  xdotool type --delay 20 "number 7"
  xdotool key shift+Tab space
  wait_closed "Search Word" || fail "Find left the dialog open"
  xdotool windowactivate --sync "$main" key ctrl+c
  copied=""
  copied_is() { copied=$(timeout 5 xclip -o -selection clipboard 2>/dev/null) && [ "$copied" = "$1" ]; }
  wait_until 30 copied_is "Quote number 7"
  [ "$copied" = "Quote number 7" ] || fail "Ctrl+C put \"$copied\" on the clipboard, not \"Quote number 7\""
else
  fail "the second F3 opened no Search dialog"
fi

xdotool windowactivate --sync "$main" key --clearmodifiers shift+Escape
wait_gone "$app"
[ "$gone_status" = 0 ] || fail "exit status $gone_status"
[ $failed = 0 ] || cat "$work/zidodi.log"
exit $failed
