#!/usr/bin/env bash
# Pictures of zidodi on GNOME's and KDE's Wayland compositors (mutter and
# kwin, each nested in a private Xvfb by scripts/desktop_session.sh),
# showing the shipped collection: the compositor's screen is taken whole and
# cut to what the program changed on it. For each desktop D (gnome, kde):
# D-main-window.png holds the main window, D-search.png the main window with
# the Search dialog over it.
# Usage: scripts/desktop-screenshots.sh BUILD_DIR OUTPUT_DIR
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: desktop-screenshots.sh BUILD_DIR OUTPUT_DIR}" && pwd)
out=$(cd "${2:?usage: desktop-screenshots.sh BUILD_DIR OUTPUT_DIR}" && pwd)
for tool in import convert compare; do
  command -v "$tool" >/dev/null ||
    { echo "desktop-screenshots.sh: $tool is not installed (scripts/deps.sh installs it)" >&2; exit 1; }
done

# One desktop in a shell of its own, so that each ends with its session.
pictures() {  # desktop, name in the pictures
  work=$(mktemp -d "${TMPDIR:-/tmp}/zidodi-desk-shot.XXXXXX")
  on_exit='rm -rf "$work"'
  . "$top/scripts/desktop_session.sh"
  desk_start "$1"
  cp "$top/data/zidodi.txt" "$work/zidodi.txt"
  shot() {  # name of the picture
    desk_rest_pointer
    sleep 0.3
    import -window root -crop "$desk_output+0+0" +repage "$work/now.png"
    local box w h x y
    box=$(convert "$work/empty.png" "$work/now.png" -compose difference -composite -threshold 1% -trim \
            -format '%w %h %X %Y' info:)
    read -r w h x y <<<"$box"
    convert "$work/now.png" -crop "$((w + 8))x$((h + 8))+$((x > 4 ? x - 4 : 0))+$((y > 4 ? y - 4 : 0))" \
      +repage "$out/$1"
    echo "$out/$1"
  }
  # The empty screen once the compositor has drawn it and it holds still.
  local i
  import -window root -crop "$desk_output+0+0" +repage "$work/empty.png"
  for i in $(seq 15); do
    sleep 1
    import -window root -crop "$desk_output+0+0" +repage "$work/again.png"
    [ "$(compare -metric AE "$work/empty.png" "$work/again.png" null: 2>&1)" = 0 ] && break
    mv "$work/again.png" "$work/empty.png"
  done
  (cd "$work" && desk_run "$build/bin/zidodi") >"$work/zidodi.log" 2>&1 &
  local app=$!
  sleep 3
  shot "$2-main-window.png"
  xdotool key F3
  sleep 2
  shot "$2-search.png"
  xdotool key Escape
  sleep 0.5
  xdotool key shift+Escape
  wait_gone "$app"
}

(pictures mutter-wayland gnome)
(pictures kwin-wayland kde)
