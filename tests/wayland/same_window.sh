#!/usr/bin/env bash
# On Wayland the window is the X11 window: the same size, menu bar, client
# area and text box, and each quote broken into the same lines at the same
# places, at the same resolution and scale. scale_probe shows the program
# once on a private X server and once on a headless Weston, for each quote,
# and the two reports must agree line for line.
#   same_window.sh SCALE_PROBE
set -u
# A 1024x768 X server and a headless Weston beside it, from the harness's
# session, which ends them with the script.
[ -n "${DESK_KIND:-}" ] ||
  exec /usr/bin/python3 -B "$(dirname "$0")/../harness/session.py" x+weston-headless - bash "$0" "$@"
probe=$(realpath "$1")
work=$(mktemp -d /tmp/zidodi-same-window-XXXXXX)
trap 'rm -rf "$work"' EXIT

quotes=(
  ""   # the probe's own long quote, wrapped over four lines
  $'\r\nWell done is better than well said.\r\n  -- Benjamin Franklin\r\n'
  $'\r\nA word\r\n\r\nafter a blank line, and a line long enough that the window must wrap it twice over.\r\n'
  $'\r\nCaf\xe9 \x93noir\x94 \x96 na\xefve & d\xe9j\xe0 vu, in Windows-1252.\r\n'
  $'\r\nSupercalifragilisticexpialidociouslyunbreakablewordthatrunsonandon past the right edge.\r\n'
)
failed=0
for q in "${quotes[@]}"; do
  args=()
  [ -n "$q" ] && args=("$q")
  (unset WAYLAND_DISPLAY; exec timeout 30 "$probe" xcb "${args[@]}") >"$work/on-x11" 2>"$work/on-x11.err" ||
    { echo "FAIL: the probe failed on X11"; cat "$work/on-x11.err"; failed=1; continue; }
  (unset DISPLAY; exec timeout 30 "$probe" wayland "${args[@]}") >"$work/on-wayland" 2>"$work/on-wayland.err" ||
    { echo "FAIL: the probe failed on Wayland"; cat "$work/on-wayland.err"; failed=1; continue; }
  grep -q '^line ' "$work/on-x11" || { echo "FAIL: nothing drawn on X11"; failed=1; continue; }
  if ! diff -u --label X11 --label Wayland "$work/on-x11" "$work/on-wayland"; then
    echo "FAIL: the window differs for quote: ${q:-the long one}"
    failed=1
  fi
done
[ $failed = 0 ] && echo "the same window on X11 and Wayland for ${#quotes[@]} quotes:" && cat "$work/on-x11"
exit $failed
