#!/usr/bin/env bash
# The program on one of the desktops people use, driven with real keys and
# clicks (scripts/desktop_session.sh starts the desktop):
#  - the main road: the quote at start, F2 another, F3 and Find the quote
#    found, the not-found box, About, each read back through the clipboard
#    (Ctrl+C, then wl-paste or xclip), Shift+Esc ending with status 0;
#  - where the Search dialog, the not-found box and the About box stand
#    against the main window: from the X server's own geometry on X11, from
#    screenshots of the nested compositor's screen on Wayland (each
#    window's size from the program's protocol log, its place where that
#    much of the screen changed);
#  - a click on the disabled main window while a dialog or box is open:
#    the next keys still reach the dialog (they run the search, close the
#    box), the dialog stays on top, and an X11 window manager names it its
#    active window;
#  - who draws each window's title bar: the compositor (the decoration the
#    program was configured with, and a bar on screen above the window's
#    own surface) or the program itself.
# What each desktop must show is in the table below; "any" is measured and
# printed but not held against the desktop, where the compositor's own
# rules stand (its placement on sway and Weston). After a click, "dialog"
# holds the keys, the top and (X11) the window manager's active window to
# the dialog.
#   desktop_matrix.sh DESKTOP ZIDODI
set -u
desktop=$1
here=$(cd "$(dirname "$0")" && pwd)

#  desktop         placement  title bars   keyboard after a click
expectations="
   mutter-wayland  centred    own          dialog
   kwin-wayland    centred    server       dialog
   sway            any        server       dialog
   weston          any        own          dialog
   openbox         centred    wm           dialog
   mutter-x11      centred    wm           dialog
   kwin-x11        centred    wm           dialog
"
read -r want_place want_bars want_keys < <(awk -v d="$desktop" '$1 == d { print $2, $3, $4 }' <<<"$expectations")
[ -n "${want_keys:-}" ] || { echo "no expectations for the desktop \"$desktop\"" >&2; exit 2; }

work=$(mktemp -d /tmp/zidodi-desk-XXXXXX)
on_exit='rm -rf "$work"'
. "$here/../../scripts/desktop_session.sh"
desk_start "$desktop"
desk_need convert import identify python3
[ "$desk_kind" = x11 ] && desk_need xclip xwininfo
[ "$desk_kind" = wayland ] && desk_need wl-paste wl-copy
zidodi=$(desk_program "$(realpath "$2")")
mkdir -p "$work/cwd"
{
  printf '\r\nQuote number 0\r\n*'   # quote 0 loses its first byte: a draw of 0 shows text too
  for k in $(seq 110); do printf '\r\nQuote number %d\r\n*' "$k"; done
} >"$work/cwd/zidodi.txt"
chmod 755 "$work/cwd" && chmod 644 "$work/cwd/zidodi.txt"
log="$work/protocol.log"
: >"$log"
failed=0
fail() { echo "FAIL [$desktop]: $*"; failed=1; }
note() { echo "[$desktop] $*"; }


# --- What the program made, from the Wayland protocol log ---------------

# One line per toplevel the program made, in order:
#   TITLE|TOPLEVEL SURFACE OPEN(1/0) DECORATION(0 none, 1 own, 2 server) GW GH
# GW x GH is the window's own geometry (set_window_geometry), title bar
# included where the program draws it.
wl_toplevels() { /usr/bin/python3 -B "$here/../harness/wayland_log.py" windows "$log" | grep -v '^keyboard '; }
# The newest toplevel with this title: TOPLEVEL SURFACE OPEN DECORATION GW GH.
wl_window() { wl_toplevels | awk -F'|' -v t="$1" '$1 == t { line = $2 } END { if (line) print line }'; }
wl_open_titled() { wl_toplevels | awk -F'|' -v t="$1" '$1 == t { split($2, f, " "); if (f[3] == 1) n++ } END { exit !n }'; }
wl_closed() { ! wl_open_titled "$1"; }
# The surface that holds the keyboard now.
wl_keyboard_surface() {
  /usr/bin/python3 -B "$here/../harness/wayland_log.py" windows "$log" | sed -n 's/^keyboard //p' | grep -vx 0
}
wl_keyboard_came() { [ -n "$(wl_keyboard_surface)" ]; }
wl_has_keyboard() {  # title
  local line
  line=$(wl_window "$1") && [ -n "$line" ] && [ "$(wl_keyboard_surface)" = "$(cut -d' ' -f2 <<<"$line")" ]
}

# --- The same on X11 -----------------------------------------------------

x_id() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
decimal() { sed -n "s/.*\(0x[0-9a-f]*\).*/\1/p" | head -n 1 | xargs -r printf '%d\n'; }
x_active() { xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | decimal; }
x_top() { xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | tr ',' '\n' | tail -n 1 | decimal; }
x_geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'; }

# --- Either -----------------------------------------------------------------

is_open() {  # title
  if [ "$desk_kind" = wayland ]; then wl_open_titled "$1"; else [ -n "$(x_id "$1")" ]; fi
}
is_closed() { ! is_open "$1"; }
wait_open() { wait_for is_open "$1" || { fail "no window \"$1\" appeared"; return 1; }; }

# What the clipboard holds, read the desktop's way.
clipboard() {
  if [ "$desk_kind" = wayland ]; then desk_run timeout 5 wl-paste -n 2>/dev/null
  else timeout 5 xclip -o -selection clipboard 2>/dev/null; fi
}
set_clipboard() {
  if [ "$desk_kind" = wayland ]; then printf '%s' "$1" | desk_run timeout 5 wl-copy 2>/dev/null
  else printf '%s' "$1" | timeout 5 xclip -selection clipboard -loops 1 2>/dev/null & fi
}
# Ctrl+C until the clipboard holds text matching the pattern, other than
# the text given; prints what it last held.
copied() {  # extended pattern, text it must not be
  local i j text=""
  for i in 1 2 3 4 5; do
    xdotool key ctrl+c
    for j in $(seq 10); do
      text=$(clipboard) && [[ "$text" =~ $1 ]] && [ "$text" != "$2" ] && break 2
      sleep 0.2
    done
  done
  printf '%s' "$text"
}

# The screen the desktop shows, cropped to its output. import grabs the
# pointer for a moment; Weston then forgets where it is until it moves.
shot() {  # file
  import -window root -crop "$desk_output+0+0" +repage "$1" 2>/dev/null
  xdotool mousemove_relative -- -1 -1 mousemove_relative 1 1
}

# Where a window stands: "X Y W H" of its own surface (X11: its window;
# Wayland: its geometry, found on screen between two screenshots).
place_of() {  # title, screenshot before it opened, screenshot with it
  if [ "$desk_kind" = x11 ]; then
    x_geometry "$(x_id "$1")"
    return
  fi
  local line w h x y share
  line=$(wl_window "$1")
  read -r _ _ _ _ w h <<<"$line"
  [ "${w:-0}" -gt 0 ] || return 1
  read -r x y share < <(python3 "$here/find_box.py" "$2" "$3" "$w" "$h")
  # A window that did not show leaves the screen as it was (the not-found
  # box over the Search dialog, both grey, changes a third of its pixels).
  awk -v s="$share" 'BEGIN { exit !(s >= 0.2) }' || return 1
  echo "$x $y $w $h"
}

# How a window's middle stands from the main window's middle, as "DX DY".
offset() {  # "x y w h" of the window, of the main window
  local dx dy dw dh mx my mw mh
  read -r dx dy dw dh <<<"$1"
  read -r mx my mw mh <<<"$2"
  echo "$(( (dx + dw / 2) - (mx + mw / 2) )) $(( (dy + dh / 2) - (my + mh / 2) ))"
}
# Centred over the main window: across within a few pixels, up or down
# within the title and menu bars (centred over the whole frame, or over the
# client area below them).
centred() {  # "dx dy"
  local dx dy
  read -r dx dy <<<"$1"
  (( dx >= -4 && dx <= 4 && dy >= -24 && dy <= 40 ))
}
placement() {  # what, place of it, "held" if its place is held against the desktop
  local off
  off=$(offset "$2" "$main_place")
  if centred "$off"; then note "$1 stands centred over the main window (offset $off)"
  else
    note "$1 stands at $2, its middle off the main window's by $off"
    [ "$want_place" = any ] || [ "${3:-}" != held ] || fail "$1 is not centred over the main window: off by $off"
  fi
}

# Who drew a window's title bar: "server" (the compositor), "own" (the
# program) or "wm" (an X11 window manager's frame), or what does not add
# up. On Wayland the compositor draws where it configured the window's
# decoration server-side; sway says which border it drew for each window,
# and for the main window, first on a bare desktop, the screen shows
# whether a bar stands above its surface.
title_bar() {  # title, its place on screen ("x y w h")
  if [ "$desk_kind" = x11 ]; then
    local top
    top=$(xprop -id "$(x_id "$1")" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | cut -d, -f3 | tr -d ' ')
    if [ "${top:-0}" -ge 10 ]; then echo wm; else echo "no frame (top ${top:-?})"; fi
    return
  fi
  local line deco x y w h above bar=unmeasured border=""
  line=$(wl_window "$1")
  read -r _ _ _ deco _ _ <<<"$line"
  read -r x y w h <<<"$2"
  if [ "$1" = KIRVA ] && [ "$y" -ge 12 ]; then
    above=$(convert "$work/before-$1.png" "$work/with-$1.png" -crop "${w}x10+$x+$((y - 10))" +repage \
      -compose difference -composite -colorspace gray -threshold 6% -format '%[fx:mean]' info: 2>/dev/null)
    bar=$(awk -v a="${above:-0}" 'BEGIN { print (a >= 0.3) ? "bar" : "none" }')
  fi
  if [ "$desktop" = sway ]; then
    border=$(swaymsg_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("name") == sys.argv[1] and n.get("focused") is not None and n.get("border"): found.append(n["border"])
    for c in n.get("nodes", []) + n.get("floating_nodes", []): walk(c)
found = []; walk(json.load(sys.stdin)); print(found[-1] if found else "")' "$1")
  fi
  case "$deco:$bar:$border" in
    2:bar:* | 2:unmeasured:normal | 2:unmeasured:pixel) echo server ;;
    2:unmeasured:) echo server ;;
    [01]:none: | [01]:unmeasured: | [01]:*:csd) echo own ;;
    *) echo "mixed (decoration $deco, bar above: $bar, sway's border: ${border:-none})" ;;
  esac
}
check_bars() {  # title, place
  local got
  got=$(title_bar "$1" "$2")
  note "title bar of \"$1\": $got"
  [ "$want_bars" = any ] || [ "$got" = "$want_bars" ] || fail "the title bar of \"$1\" is \"$got\", not \"$want_bars\""
}

# A click on the main window's client area where the window over it does
# not stand.
click_main() {  # place of the window over it
  local mx my mw mh dx dy dw dh x y
  read -r mx my mw mh <<<"$main_place"
  read -r dx dy dw dh <<<"$1"
  for x in $((mx + 8)) $((mx + mw - 9)); do
    y=$((my + mh - 8))
    (( x < dx || x >= dx + dw || y < dy || y >= dy + dh )) && break
  done
  if (( x >= dx && x < dx + dw && y >= dy && y < dy + dh )); then
    note "the window over it covers the main window's lower corners: no click"
    return 1
  fi
  # In from outside the compositor's screen: Weston, which lost track of
  # the pointer during the last screenshot, sees it come in and move.
  xdotool mousemove 1279 1023
  sleep 0.2
  xdotool mousemove "$x" "$y"
  sleep 0.3
  xdotool mousemove_relative 1 0 click 1
  sleep 1
  desk_rest_pointer
  sleep 0.5
}
# After the click: the window on top is still the dialog (X11: the window
# manager's stacking and active window; Wayland: the screen where it stood
# still shows it).
still_on_top() {  # title, place, screenshot with it
  if [ "$desk_kind" = x11 ]; then
    local w
    w=$(x_id "$1")
    [ "$(x_top)" = "$w" ] || { after_click "\"$1\" is not on top"; return; }
    is_active() { [ "$(x_active)" = "$w" ]; }
    # Where it is only recorded, a short look.
    if [ "$want_keys" = dialog ]; then wait_for is_active; else sleep 2; is_active; fi
    if [ $? != 0 ]; then
      after_click "the window manager's active window is $(x_active), not \"$1\" ($w)"
    fi
    return
  fi
  local x y w h share
  read -r x y w h <<<"$2"
  shot "$work/after-click.png"
  share=$(convert "$3" "$work/after-click.png" -crop "${w}x${h}+$x+$y" +repage \
    -compose difference -composite -colorspace gray -threshold 6% -format '%[fx:mean]' info: 2>/dev/null)
  awk -v s="${share:-1}" 'BEGIN { exit !(s < 0.4) }' ||
    after_click "\"$1\" is hidden (${share} of it changed)"
  if [ "$desktop" = sway ]; then
    local top
    top=$(swaymsg_tree | python3 -c '
import json, sys
def walk(n):
    for c in n.get("floating_nodes", []): last[0] = c.get("name")
    for c in n.get("nodes", []) + n.get("floating_nodes", []): walk(c)
last = [None]; walk(json.load(sys.stdin)); print(last[0])')
    note "after the click sway stacks \"$top\" on top"
  fi
}
after_click() {  # what went wrong
  if [ "$want_keys" = any ]; then note "after a click on the main window: $1"
  else fail "after a click on the main window: $1"; fi
}

# === The run ================================================================

# The empty desktop, once the compositor has drawn it and it holds still.
shot "$work/desktop.png"
for _ in $(seq 15); do
  sleep 1
  shot "$work/desktop-again.png"
  [ "$(compare -metric AE "$work/desktop.png" "$work/desktop-again.png" null: 2>&1)" = 0 ] && break
  mv "$work/desktop-again.png" "$work/desktop.png"
done
if [ "$desk_kind" = wayland ]; then
  (cd "$work/cwd" && WAYLAND_DEBUG=1 desk_run "$zidodi") >"$work/zidodi.out" 2>"$log" &
else
  (cd "$work/cwd" && desk_run "$zidodi") >"$work/zidodi.out" 2>&1 &
fi
app=$!
if [ "$desk_kind" = wayland ]; then
  wait_for wl_keyboard_came || wait_for wl_keyboard_came || fail "the main window never got the keyboard"
else
  wait_for is_open KIRVA || fail "no main window"
  xdotool windowactivate --sync "$(x_id KIRVA)" 2>/dev/null
fi
sleep 1
shot "$work/main.png"
if [ "$desk_kind" = x11 ]; then main_place=$(x_geometry "$(x_id KIRVA)")
else main_place=$(place_of KIRVA "$work/desktop.png" "$work/main.png") || fail "the main window is not on the screen"; fi
main_place=${main_place:-0 0 0 0}
note "the main window stands at $main_place"
cp "$work/desktop.png" "$work/before-KIRVA.png"; cp "$work/main.png" "$work/with-KIRVA.png"
check_bars KIRVA "$main_place"

set_clipboard "nothing copied yet"
first=$(copied '^Quote number [0-9]+$' "nothing copied yet")
[[ "$first" =~ ^Quote\ number\ [0-9]+$ ]] || fail "Ctrl+C copied \"$first\", not the quote shown"

# F2: another quote. Two draws in one clock second give the same quote.
second=$first
for _ in 1 2 3; do
  sleep 1.1
  xdotool key F2
  second=$(copied '^Quote number [0-9]+$' "$first")
  [ "$second" != "$first" ] && break
done
[ "$second" != "$first" ] || fail "F2 showed no other quote than \"$first\""

# A box just opened: where it stands (in $opened_place), its title bar, and a
# click on the main window, after which the box must still stand on top.
look_at_opened() {  # title, what it is, placement's options...
  local title=$1 what=$2
  shift 2
  sleep 1.5
  shot "$work/with-$title.png"
  if opened_place=$(place_of "$title" "$work/before-$title.png" "$work/with-$title.png"); then
    placement "$what" "$opened_place" "$@"
    check_bars "$title" "$opened_place"
    click_main "$opened_place" && still_on_top "$title" "$opened_place" "$work/with-$title.png"
  else
    opened_place=""
    fail "$what is not on the screen"
  fi
}
# The key must close the window titled so. Where the click on the main
# window kept the key from the box, that is said, and the box is clicked
# itself before the key is pressed again.
close_with() {  # key, title of the window it closes, what the click cost, failure
  local x y w h
  xdotool key "$1"
  wait_for is_closed "$2" && return 0
  after_click "$3"
  read -r x y w h <<<"${opened_place:-0 0 0 0}"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
  sleep 1
  desk_rest_pointer
  press_until "$1" is_closed "$2" || fail "$4"
}

# F3: the Search dialog, where it stands, its title bar; a click on the main
# window, then the search typed: the keys must still reach the dialog.
shot "$work/before-Search Word.png"
xdotool key F3
if wait_open "Search Word"; then
  sleep 1.5
  shot "$work/with-Search Word.png"
  if search_place=$(place_of "Search Word" "$work/before-Search Word.png" "$work/with-Search Word.png"); then
    placement "the Search dialog" "$search_place" held
    check_bars "Search Word" "$search_place"
    if click_main "$search_place"; then
      still_on_top "Search Word" "$search_place" "$work/with-Search Word.png"
      [ "$desk_kind" = wayland ] && ! wl_has_keyboard "Search Word" &&
        note "after the click the keyboard is on surface $(wl_keyboard_surface), not the Search dialog's"
    fi
  else
    fail "the Search dialog is not on the screen"
  fi
  xdotool key Tab
  xdotool type --delay 30 "number 7"
  xdotool key shift+Tab space
  if ! wait_for is_closed "Search Word"; then
    after_click "the search typed did not reach the Search dialog"
    # The dialog takes the keys once it is clicked itself.
    read -r x y w h <<<"${search_place:-0 0 0 0}"
    xdotool mousemove $((x + w / 2)) $((y + h - 10)) click 1
    sleep 1
    desk_rest_pointer
    xdotool key ctrl+a
    xdotool type --delay 30 "number 7"
    xdotool key shift+Tab space
    wait_for is_closed "Search Word" || fail "Find did not close the Search dialog"
  fi
  got=$(copied '^Quote number 7$' "")
  [ "$got" = "Quote number 7" ] || fail "after Find the window shows \"$got\", not \"Quote number 7\""
fi

# A key word no quote has: the box over the dialog; a click on the main
# window, then Return must still close the box (and the dialog with it).
xdotool key F3
if wait_open "Search Word"; then
  sleep 1
  xdotool key Tab
  xdotool type --delay 30 zzqx
  sleep 0.5
  shot "$work/before- .png"
  xdotool key shift+Tab space
  if wait_open " "; then
    look_at_opened " " "the not-found box"
    close_with Return "Search Word" "Return did not reach the not-found box" "the box and the dialog did not close"
  fi
  set_clipboard "between"
  got=$(copied '^Quote number 7$' "")
  [ "$got" = "Quote number 7" ] || fail "after the box the window shows \"$got\", not \"Quote number 7\""
fi

# F1: the About box; a click on the main window, then Esc must close it.
shot "$work/before-ABOUT KIRVA.png"
xdotool key F1
if wait_open "ABOUT KIRVA"; then
  look_at_opened "ABOUT KIRVA" "the About box" held
  close_with Escape "ABOUT KIRVA" "Esc did not reach the About box" "Esc did not close the About box"
fi

press_until shift+Escape gone "$app" || { fail "Shift+Esc did not end the program"; ps -eo pid,ppid,stat,wchan:20,args | grep -E "zidodi|runuser" | grep -v grep; }
wait_gone "$app"
[ "$gone_status" = 0 ] || fail "Shift+Esc: exit status $gone_status, not 0"

if [ $failed != 0 ]; then
  echo "--- the program's last words"
  grep -v '^\[' "$log" "$work/zidodi.out" 2>/dev/null | tail -n 20
  [ -n "${ZIDODI_KEEP:-}" ] && cp -r "$work" "$ZIDODI_KEEP" && echo "kept in $ZIDODI_KEEP"
fi
exit $failed
