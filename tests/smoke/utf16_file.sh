#!/usr/bin/env bash
# The program on a real X server started on a collection saved as Windows'
# "Unicode" (UTF-16 LE with its byte-order mark, CR LF): a box titled
# "FILE ERROR" appears with its text drawn, the main window never does, and
# Enter on the box ends the program with status 0. With a second argument,
# the box's picture is kept there as a PNG.
# Exits 77 (skipped) only when Xvfb, xdotool or ImageMagick is not installed.
# Usage: utf16_file.sh ZIDODI [PICTURE.png]
set -u
. "$(dirname "$0")/../../tests/harness/x_session.sh"
. "$(dirname "$0")/x_program.sh"
prog=${1:?usage: utf16_file.sh ZIDODI [PICTURE.png]}
keep=${2:-}
x_program_start utf16 import convert iconv

{ printf '\xff\xfe'
  { printf '\r\n'; for k in $(seq 1 110); do printf '* Caf\xc3\xa9 quote number %d.\r\n' "$k"; done; printf '*'; } |
    iconv -f UTF-8 -t UTF-16LE; } >"$work/run/zidodi.txt"
[ "$(head -c 4 "$work/run/zidodi.txt" | od -An -tx1 | tr -d ' ')" = "fffe0d00" ] || fail "the collection is not UTF-16 LE"

x_start 10 -screen 0 800x600x24 || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }

x_program_run "$prog"

box=$(x_window "FILE ERROR" 60)
if [ -z "$box" ]; then
  kill -0 "$app_pid" 2>/dev/null || { wait "$app_pid"; fail "zidodi ended with status $? and showed no box"; }
  fail "no visible window titled FILE ERROR within 60 seconds"
fi
echo "box $box on $DISPLAY"
[ -z "$(xdotool search --onlyvisible --name '^KIRVA$' 2>/dev/null)" ] || fail "the main window is shown behind the box"
eval "$(xdotool getwindowgeometry --shell "$box")"
[ "$WIDTH" -ge 300 ] && [ "$HEIGHT" -ge 100 ] || fail "the box is ${WIDTH}x${HEIGHT}, too small for its text"
# Its text is drawn: a box of four lines, with more than a background and
# one ink. It is mapped before it is drawn, so its picture is taken until
# the text is there, for up to 30 s.
colours=0
drawn() {
  import -window "$box" "$work/box.png" 2>/dev/null || return 1
  colours=$(convert "$work/box.png" -format %k info: 2>/dev/null)
  [ "${colours:-0}" -gt 8 ]
}
wait_until 30 drawn || fail "the box shows ${colours:-no} colours: no text drawn"
echo "box ${WIDTH}x${HEIGHT}, $colours colours"
[ -z "$keep" ] || cp "$work/box.png" "$keep"

xdotool windowfocus --sync "$box" >/dev/null 2>&1 || xdotool windowfocus "$box" >/dev/null 2>&1
xdotool key --clearmodifiers Return || fail "xdotool could not type Enter"
x_program_status "Enter on the box"
[ "$rc" -eq 0 ] || fail "zidodi ended with status $rc after the box, not 0"
[ -z "$(xdotool search --onlyvisible --name '^KIRVA$' 2>/dev/null)" ] || fail "the main window appeared"
echo "Enter on the box ended zidodi with status 0"
