#!/usr/bin/env bash
# The program on a real X server: a private Xvfb, the program started in a
# folder holding a small collection, its "KIRVA" window found, F2 typed (the
# window's picture changes to another quote), then Shift+Esc, which must end
# it with status 0. The X server and the program are ended on every way out.
# Exits 77 (skipped) only when Xvfb or xdotool is not installed.
# Usage: x_server.sh ZIDODI
set -u
. "$(dirname "$0")/../../tests/harness/x_session.sh"
. "$(dirname "$0")/x_program.sh"
prog=${1:?usage: x_server.sh ZIDODI}
x_program_start smoke import convert

# Every quote differs, and the first line of each is long enough to be seen.
{ printf ' Smoke test quote number 0, drawn on a real X server.*'; for k in $(seq 1 110); do printf 'Smoke test quote number %d, drawn on a real X server.*' "$k"; done; } \
  >"$work/run/zidodi.txt"

x_start 10 -screen 0 800x600x24 || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }

x_program_run "$prog"

window=$(x_window KIRVA 60)
if [ -z "$window" ]; then
  kill -0 "$app_pid" 2>/dev/null || { wait "$app_pid"; fail "zidodi ended with status $? before its window appeared"; }
  fail "no visible window titled KIRVA within 60 seconds"
fi
echo "window $window on $DISPLAY"

# No window manager runs, so the window is given the focus directly; the keys
# then go through the X server as a keyboard's would.
xdotool windowfocus --sync "$window" >/dev/null 2>&1 || xdotool windowfocus "$window" >/dev/null 2>&1
picture() { import -window "$window" "ppm:$1" 2>/dev/null; }
# The window is mapped before it is drawn: its quote is there once the
# picture holds the shades of drawn text, not only a background.
drawn() { picture "$work/before.ppm" && [ "$(convert "$work/before.ppm" -format %k info: 2>/dev/null)" -gt 8 ]; }
wait_until 30 drawn || fail "the window drew no quote within 30 seconds"

# Two draws in one clock second give the same quote, and two seconds may by
# chance draw the same number: F2 is typed once in each new clock second
# until the picture changes, for up to 30 s.
changed=0 pressed="" end=$((SECONDS + 30))
while [ "$SECONDS" -lt "$end" ]; do
  if [ "$EPOCHSECONDS" != "$pressed" ]; then
    pressed=$EPOCHSECONDS
    xdotool key --clearmodifiers F2 || fail "xdotool could not type F2"
  fi
  kill -0 "$app_pid" 2>/dev/null || { wait "$app_pid"; fail "zidodi ended with status $? after F2"; }
  picture "$work/after.ppm" || fail "could not take the window's picture after F2"
  if ! cmp -s "$work/before.ppm" "$work/after.ppm"; then changed=1; break; fi
  sleep 0.1
done
[ $changed -eq 1 ] || fail "F2 did not change what the window shows"
echo "F2 showed another quote"

xdotool key --clearmodifiers shift+Escape || fail "xdotool could not type Shift+Esc"
x_program_status Shift+Esc
[ "$rc" -eq 0 ] || fail "zidodi ended with status $rc after Shift+Esc, not 0"
echo "Shift+Esc ended zidodi with status 0"
