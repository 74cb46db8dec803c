#!/usr/bin/env bash
# Pictures of zidodi on Wayland, showing the shipped collection: Weston's
# screen, shown by its X11 backend on a private Xvfb, is taken whole and cut
# to what the program changed on it. wayland-main-window.png holds the main
# window with its own title bar; wayland-search.png the main window and
# the Search dialog with the program's own title bar, where Weston put it.
# Usage: scripts/wayland-screenshots.sh BUILD_DIR OUTPUT_DIR
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: wayland-screenshots.sh BUILD_DIR OUTPUT_DIR}" && pwd)
out=$(cd "${2:?usage: wayland-screenshots.sh BUILD_DIR OUTPUT_DIR}" && pwd)
for tool in Xvfb xdotool weston import convert; do
  command -v "$tool" >/dev/null ||
    { echo "wayland-screenshots.sh: $tool is not installed (scripts/deps.sh installs it)" >&2; exit 1; }
done
# Weston's screen on a private X server, from the test harness's session,
# which ends both with the script.
[ -n "${DESK_KIND:-}" ] || exec /usr/bin/python3 -B "$top/tests/harness/session.py" weston-on-x - bash "$0" "$@"
work=$(mktemp -d "${TMPDIR:-/tmp}/zidodi-wl-shot.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$top/data/zidodi.txt" "$work/zidodi.txt"

# Weston's panel (its top 32 rows) shows a clock; only what lies below counts.
shot() {  # name of the picture
  # The pointer waits in a corner of Weston's screen, out of the picture.
  xdotool mousemove 5 595
  sleep 0.3
  import -window root -crop 800x568+0+32 +repage "$work/now.png"
  local box
  box=$(convert "$work/empty.png" "$work/now.png" -compose difference -composite -threshold 1% -trim \
          -format '%w %h %X %Y' info:)
  read -r w h x y <<<"$box"
  convert "$work/now.png" -crop "$((w + 8))x$((h + 8))+$((x > 4 ? x - 4 : 0))+$((y > 4 ? y - 4 : 0))" +repage "$out/$1"
  echo "$out/$1"
}

xdotool mousemove 5 595
sleep 1
import -window root -crop 800x568+0+32 +repage "$work/empty.png"
(cd "$work" && exec env -u DISPLAY "$build/bin/zidodi") >"$work/zidodi.log" 2>&1 &
app=$!
sleep 2
shot wayland-main-window.png
xdotool key F3
sleep 1.5
shot wayland-search.png
xdotool key Escape
sleep 0.5
xdotool key shift+Escape
wait "$app"
