#!/usr/bin/env bash
# The dialogs on a real X server, as a window manager sees them: their
# titles, each standing over the window it belongs to (the dialogs over the
# main window, the not-found box over the Search dialog), the box's title
# bar empty rather than the program's name. With no window manager to hand
# a new window the keyboard, each dialog and box takes it as it is shown,
# so the keys typed next reach it without anyone focusing it. Driven with
# xdotool; the program then ends with status 0.
#   x_dialogs.sh ZIDODI
set -u
zidodi=$(realpath "$1")
command -v xprop >/dev/null || { echo "xprop is needed (scripts/deps.sh)" >&2; exit 2; }
work=$(mktemp -d /tmp/zidodi-xdialogs-XXXXXX)
on_exit='rm -rf "$work"'
. "$(dirname "$0")/../../tests/harness/x_session.sh"
start_x
mkdir -m 700 "$work/run"
printf '*\r\nAn apple a day.\r\n*\r\nPears only.\r\n*\r\nNothing else.\r\n*' >"$work/zidodi.txt"
(cd "$work" && XDG_RUNTIME_DIR="$work/run" exec "$zidodi") >"$work/zidodi.log" 2>&1 &
app=$!
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# Window properties, read by the harness: the window id a window is
# transient for, in decimal (empty if none), and its title.
xwin() { /usr/bin/python3 -B "$(dirname "$0")/../harness/xwin.py" "$@" 2>/dev/null; }
transient_for() { xwin get "$1" WM_TRANSIENT_FOR; }
net_name() { xwin get "$1" _NET_WM_NAME; }

# Waits up to 30 s for the window to hold the keyboard of its own accord.
has_keyboard() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
takes_keyboard() {  # window, what
  wait_until 30 has_keyboard "$1" && return 0
  fail "$2 did not take the keyboard as it was shown (it is with $(xdotool getwindowfocus 2>/dev/null))"
  xdotool windowfocus --sync "$1"
}

main=$(wait_window KIRVA) || { cat "$work/zidodi.log"; exit 1; }

xdotool windowfocus --sync "$main" key F1
if about=$(wait_window "ABOUT KIRVA"); then
  [ "$(transient_for "$about")" = "$main" ] || fail "About does not stand over the main window"
  takes_keyboard "$about" About
  xdotool key Escape
  wait_closed "ABOUT KIRVA" || fail "Esc left About open"
else
  fail "F1 opened no About box"
fi

xdotool windowfocus --sync "$main" key F3
if search=$(wait_window "Search Word"); then
  [ "$(transient_for "$search")" = "$main" ] || fail "Search Word does not stand over the main window"
  takes_keyboard "$search" "Search Word"
  xdotool key Tab
  xdotool type --delay 20 zzqx
  xdotool key shift+Tab space
  box=""
  box_over_search() {
    local w
    for w in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
      [ "$(transient_for "$w")" = "$search" ] && box=$w
    done
    [ -n "$box" ]
  }
  if wait_until 30 box_over_search; then
    title=$(net_name "$box")
    [ -z "${title// /}" ] || fail "the not-found box's title bar reads \"$title\", not nothing"
    xdotool search --onlyvisible --name '^Search Word$' >/dev/null || fail "the dialog went before the box"
    takes_keyboard "$box" "the not-found box"
    xdotool key Return
    wait_closed "Search Word" || fail "the dialog stayed after the box"
  else
    fail "no box stood over the Search dialog"
  fi
else
  fail "F3 opened no Search dialog"
fi

xdotool windowfocus --sync "$main" key --clearmodifiers shift+Escape
wait_gone "$app"
[ "$gone_status" = 0 ] || fail "exit status $gone_status"
[ $failed = 0 ] || cat "$work/zidodi.log"
exit $failed
