#!/usr/bin/env bash
# Pictures of zidodi on GNOME's and KDE's Wayland compositors (mutter and
# kwin, each nested in a private Xvfb by the test harness's session,
# tests/harness/session.py), showing the shipped collection: the
# compositor's screen is taken whole and cut to what the program changed on
# it. For each desktop D (gnome, kde): D-main-window.png holds the main
# window, D-search.png the main window with the Search dialog over it.
# Usage: scripts/desktop-screenshots.sh BUILD_DIR OUTPUT_DIR
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: desktop-screenshots.sh BUILD_DIR OUTPUT_DIR}" && pwd)
out=$(cd "${2:?usage: desktop-screenshots.sh BUILD_DIR OUTPUT_DIR}" && pwd)
for tool in import convert compare; do
  command -v "$tool" >/dev/null ||
    { echo "desktop-screenshots.sh: $tool is not installed (scripts/deps.sh installs it)" >&2; exit 1; }
done

# Runs on the desktop the session started: DESK_OUTPUT is its screen.
pictures='
  set -eu
  name=$1 out=$2 zidodi=$3 work=$4
  rest() { xdotool mousemove $((${DESK_OUTPUT%x*} - 6)) $((${DESK_OUTPUT#*x} - 6)); }
  grab() { import -window root -crop "$DESK_OUTPUT+0+0" +repage "$1"; }
  # The screen once it holds still: two pictures in a row the same.
  settled() {
    local i
    grab "$1"
    for i in $(seq 30); do
      sleep 0.5
      grab "$work/again.png"
      [ "$(compare -metric AE "$1" "$work/again.png" null: 2>&1)" = 0 ] && return 0
      mv "$work/again.png" "$1"
    done
  }
  shot() {  # name of the picture
    rest
    settled "$work/now.png"
    local box w h x y
    box=$(convert "$work/empty.png" "$work/now.png" -compose difference -composite -threshold 1% -trim \
            -format "%w %h %X %Y" info:)
    read -r w h x y <<<"$box"
    convert "$work/now.png" -crop "$((w + 8))x$((h + 8))+$((x > 4 ? x - 4 : 0))+$((y > 4 ? y - 4 : 0))" \
      +repage "$out/$1"
    echo "$out/$1"
  }
  settled "$work/empty.png"
  cd "$work" && env -u DISPLAY DBUS_SESSION_BUS_ADDRESS=disabled: "$zidodi" >"$work/zidodi.log" 2>&1 &
  app=$!
  # The window is up once the screen changed and holds still again.
  for i in $(seq 60); do
    grab "$work/now.png"
    [ "$(compare -metric AE "$work/empty.png" "$work/now.png" null: 2>&1)" != 0 ] && break
    sleep 0.5
  done
  shot "$name-main-window.png"
  xdotool key F3
  shot "$name-search.png"
  xdotool key Escape
  xdotool key shift+Escape
  wait "$app"
'
for pair in mutter-wayland:gnome kwin-wayland:kde; do
  work=$(mktemp -d "${TMPDIR:-/tmp}/zidodi-desk-shot.XXXXXX")
  cp "$top/data/zidodi.txt" "$work/zidodi.txt"
  /usr/bin/python3 -B "$top/tests/harness/session.py" "${pair%%:*}" "$work" \
    bash -c "$pictures" pictures "${pair#*:}" "$out" "$build/bin/zidodi" "$work" || status=$?
  rm -rf "$work"
  [ "${status:-0}" = 0 ] || exit "$status"
done
