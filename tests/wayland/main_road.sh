#!/usr/bin/env bash
# The program's main road on Wayland, with Qt's wayland platform on a private
# Weston and real keys: xdotool types into the window Weston's X11 backend
# shows on a private X server, and Weston's own seat hands them to the
# program (a headless Weston takes no input at all). Ctrl+C puts the quote
# shown on the Wayland clipboard, read back by wl-paste, which also tells
# what the window shows: F2 shows another quote, F3 and Find the quote
# found, a search that finds nothing the box over the dialog. The client's
# protocol log (WAYLAND_DEBUG=1) shows each dialog and box made a transient
# child of its owner. Shift+Esc ends the program with status 0. Then, with
# no collection, the start-up box shows on Wayland and the program ends
# with 0 once it is dismissed.
#   main_road.sh ZIDODI
set -u
zidodi=$(realpath "$1")
harness=$(cd "$(dirname "$0")/../harness" && pwd)
command -v wl-paste >/dev/null || { echo "wl-paste is needed (scripts/deps.sh)" >&2; exit 2; }
work=$(mktemp -d /tmp/zidodi-wayland-XXXXXX)
on_exit='rm -rf "$work"'
. "$(dirname "$0")/../../tests/harness/wayland_session.sh"
start_wayland
mkdir -p "$work/cwd" "$work/empty"
{
  printf '\r\nQuote number 0\r\n*'   # quote 0 loses its first byte: a draw of 0 shows text too
  for k in $(seq 110); do printf '\r\nQuote number %d\r\n*' "$k"; done
} >"$work/cwd/zidodi.txt"
failed=0
fail() { echo "FAIL: $*"; failed=1; }
log="$work/protocol.log"

# What the protocol log says, read by the harness's one reader:
# each toplevel the program made, in order, as "TITLE|OWNER'S TITLE" (owner
# "-" when it was given no parent); how often the keyboard came to the
# program; how many windows it titled so, and closed.
reader() { /usr/bin/python3 -B "$harness/wayland_log.py" "$@"; }
toplevels() { reader toplevels "$log"; }
made() { toplevels | grep -c -x -F -- "$1"; }
focused() { reader count "$log" keyboard-enters; }
titled() { reader count "$log" titled "$1"; }
closed_count() { reader count "$log" closed; }
closed_more_than() { [ "$(closed_count)" -gt "$1" ]; }
focused_more_than() { [ "$(focused)" -gt "$1" ]; }
titled_at_least() { [ "$(titled "$1")" -ge "$2" ]; }

# The keyboard went to a surface of the program (the n-th time, counted from 1).
wait_focus_after() { wait_for focused_more_than "$1"; }

# What Ctrl+C put on the clipboard, waiting up to 5 s for it to differ from
# the text given.
copied_besides() {  # text it must not be any more
  local i text=""
  for i in $(seq 50); do
    text=$(timeout 5 wl-paste -n 2>/dev/null) && [ "$text" != "$1" ] && break
    sleep 0.1
  done
  printf '%s' "$text"
}
copy() {  # what was on the clipboard before
  local before=$1 n
  n=$(focused)
  xdotool key ctrl+c
  copied_besides "$before"
  # wl-paste took the keyboard for a moment; it has come back to the program.
  wait_focus_after "$n" || echo "the keyboard did not come back after wl-paste" >&2
}

# Ctrl+C until the clipboard holds the text expected, up to five times;
# prints what it last held.
copy_expecting() {  # text
  local i j text=""
  for i in 1 2 3 4 5; do
    xdotool key ctrl+c
    for j in $(seq 10); do
      text=$(timeout 5 wl-paste -n 2>/dev/null) && [ "$text" = "$1" ] && break 2
      sleep 0.1
    done
  done
  printf '%s' "$text"
}

# The window shows text (Ctrl+C and wl-paste say so), or the check fails.
expect_shown() {  # text, when
  local got
  got=$(copy_expecting "$1")
  [ "$got" = "$1" ] || fail "$2 the window shows \"$got\", not \"$1\""
}

# A dialog whose title the program set, the n-th of that title.
wait_titled() {  # title, n
  wait_for titled_at_least "$1" "$2" && return 0
  fail "no window \"$1\" appeared (number $2)"
  return 1
}

# Search in the open dialog: Tab to the field, type, Shift+Tab back to Find
# and press it with Space.
find_word() {  # key word
  xdotool key Tab
  xdotool type --delay 20 "$1"
  xdotool key shift+Tab space
}

(cd "$work/cwd" && WAYLAND_DEBUG=1 exec env -u DISPLAY "$zidodi") >"$work/zidodi.out" 2>"$log" &
app=$!
wait_focus_after 0 || fail "the main window never got the keyboard"
printf 'nothing copied yet' | timeout 5 wl-copy 2>/dev/null
first=$(copy "nothing copied yet")
[[ "$first" =~ ^Quote\ number\ [0-9]+$ ]] || fail "Ctrl+C copied \"$first\", not the quote shown"

# F2: another quote. Two draws in one clock second give the same quote, so
# each try waits for the next second.
second=$first
for _ in 1 2 3; do
  sleep 1.1
  xdotool key F2
  second=$(copy "$second")
  [ "$second" != "$first" ] && break
done
[ "$second" != "$first" ] || fail "F2 showed no other quote than \"$first\""
[[ "$second" =~ ^Quote\ number\ [0-9]+$ ]] || fail "after F2 the copy is \"$second\""

# F3, a key word, Find: the quote found. The keyboard must have reached the
# dialog first (each wl-paste took and gave it back, so count from now): a
# Tab typed before that goes to the disabled main window, and the Space of
# the key word then presses Find on an empty field.
n=$(focused)
xdotool key F3
if wait_titled "Search Word" 1; then
  wait_focus_after "$n" || fail "the Search dialog never got the keyboard"
  closed=$(closed_count)
  find_word "number 7"
  wait_for closed_more_than "$closed" || fail "Find did not close the dialog"
  expect_shown "Quote number 7" "after Find"
fi

# A key word no quote has: the box over the dialog, and the quote stays.
n=$(focused)
xdotool key F3
if wait_titled "Search Word" 2; then
  wait_focus_after "$n"
  n=$(focused)
  find_word zzqx
  wait_focus_after "$n" || fail "the not-found box never got the keyboard"
  [ "$(made ' |Search Word')" -ge 1 ] || wait_for titled_at_least " " 1 || fail "no box appeared"
  closed=$(closed_count)
  press_until Return closed_more_than $((closed + 1)) || fail "the box and the dialog did not close"
  printf 'between' | timeout 5 wl-copy 2>/dev/null
  expect_shown "Quote number 7" "after the box"
fi

# F1: the About box, shut by Esc.
n=$(focused)
xdotool key F1
if wait_titled "ABOUT KIRVA" 1; then
  wait_focus_after "$n"
  press_until Escape closed_more_than "$(closed_count)" || fail "Esc did not close the About box"
fi

press_until shift+Escape gone "$app" || fail "Shift+Esc did not end the program"
wait_gone "$app"
[ "$gone_status" = 0 ] || fail "Shift+Esc: exit status $gone_status, not 0"

# Every dialog and box stood over its owner.
for want in "Search Word|KIRVA" " |Search Word" "ABOUT KIRVA|KIRVA"; do
  [ "$(made "$want")" -ge 1 ] || fail "no toplevel \"${want%%|*}\" with the parent \"${want#*|}\""
done
[ "$(made 'Search Word|KIRVA')" = 2 ] || fail "not both Search dialogs stood over the main window"
echo "toplevels the program made (title|parent):"
toplevels | sed 's/^/  /'

# No collection: the box of the failed open, dismissed with Return.
(cd "$work/empty" && XDG_DATA_HOME="$work/empty" XDG_DATA_DIRS="$work/empty" PATH=/usr/bin:/bin \
   WAYLAND_DEBUG=1 exec env -u DISPLAY "$zidodi") >"$work/start-up.out" 2>"$work/start-up.log" &
app=$!
log="$work/start-up.log"
if wait_for titled_at_least "FILE ERROR" 1 && wait_focus_after 0; then
  press_until Return gone "$app" || fail "Return did not dismiss the FILE ERROR box"
else
  fail "no FILE ERROR box on Wayland"
fi
wait_gone "$app"
[ "$gone_status" = 0 ] || fail "after the FILE ERROR box: exit status $gone_status, not 0"
echo "at start-up without a collection (title|parent):"
toplevels | sed 's/^/  /'

[ $failed = 0 ] || { echo "--- the program's last words"; grep -v "^\[" "$work/protocol.log" | tail -n 40; }
exit $failed
