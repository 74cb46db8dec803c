#!/usr/bin/env bash
# Takes pictures of the two dialogs over the zidodi window on a private Xvfb
# (no window manager, so no title bars): the About box, the Search Word
# dialog with a key word typed, and the not-found box over that dialog.
# Each picture is the part of the screen the visible windows cover.
# Usage: scripts/dialog-screenshots.sh BUILD_DIR OUTPUT_DIR
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/tests/harness/x_session.sh"
build=$(cd "${1:?usage: dialog-screenshots.sh BUILD_DIR OUTPUT_DIR}" && pwd)
out=$(cd "${2:?usage: dialog-screenshots.sh BUILD_DIR OUTPUT_DIR}" && pwd)
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "dialog-screenshots.sh: $tool is not installed (scripts/deps.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zidodi-dialogs.XXXXXX")
app_pid=""
cleanup() {
  # Under set -e a program already gone must not cut the clean-up short.
  [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null || true
  x_stop
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
cp "$top/data/zidodi.txt" "$work/zidodi.txt"

x_start 10 -screen 0 1024x768x24 || { cat "$work/xvfb.log" >&2; exit 1; }

(cd "$work" && exec env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work/runtime" \
   "$build/bin/zidodi") >"$work/zidodi.log" 2>&1 &
app_pid=$!
main=$(x_window KIRVA 30) || { cat "$work/zidodi.log" >&2; echo "dialog-screenshots.sh: no KIRVA window" >&2; exit 1; }
sleep 1

# The screen under every visible window, with a margin, saved as $1.
shoot() {
  local x0=100000 y0=100000 x1=0 y1=0 w screen_width
  screen_width=$(xdotool getdisplaygeometry | cut -d' ' -f1)
  for w in $(xdotool search --onlyvisible --name '.*'); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    # not the root window, nor the toolkit's 1-pixel helpers
    [ "$WIDTH" -gt 1 ] && [ "$HEIGHT" -gt 1 ] && [ "$WIDTH" -lt "$screen_width" ] || continue
    [ "$X" -lt "$x0" ] && x0=$X
    [ "$Y" -lt "$y0" ] && y0=$Y
    [ $((X + WIDTH)) -gt "$x1" ] && x1=$((X + WIDTH))
    [ $((Y + HEIGHT)) -gt "$y1" ] && y1=$((Y + HEIGHT))
  done
  x0=$((x0 > 8 ? x0 - 8 : 0)); y0=$((y0 > 8 ? y0 - 8 : 0))
  import -window root "$work/root.png"
  convert "$work/root.png" -crop "$((x1 - x0 + 8))x$((y1 - y0 + 8))+$x0+$y0" +repage "$out/$1"
  echo "$out/$1"
}

# The window titled $1, waited for up to 10 s (x_session.sh's x_window, with a word on failure).
window_titled() { x_window "$1" 10 || { echo "dialog-screenshots.sh: no $1 window" >&2; return 1; }; }

xdotool windowfocus --sync "$main" key F1
about=$(window_titled 'ABOUT KIRVA')
sleep 0.5
shoot about.png
xdotool windowfocus --sync "$about" key Escape
sleep 0.5

xdotool windowfocus --sync "$main" key F3
search=$(window_titled 'Search Word')
xdotool windowfocus --sync "$search" key Tab
xdotool type --delay 20 'no such word'
sleep 0.5
shoot search.png
# Back to "Find" and press it: nothing holds the key word, so the box comes.
xdotool key shift+Tab space
sleep 1
shoot not-found.png
xdotool key Return
sleep 0.5
xdotool windowfocus --sync "$main" key --clearmodifiers shift+Escape
wait "$app_pid"
app_pid=""
