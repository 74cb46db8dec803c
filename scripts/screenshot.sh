#!/usr/bin/env bash
# Takes a picture of the zidodi window, showing the shipped collection, on a
# private Xvfb (no window manager, so no title bar: the window's own menu bar
# and client area). Extra NAME=VALUE words go into zidodi's environment,
# e.g. QT_SCALE_FACTOR=2.
# Usage: scripts/screenshot.sh BUILD_DIR OUTPUT.png [NAME=VALUE...]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: screenshot.sh BUILD_DIR OUTPUT.png [NAME=VALUE...]}" && pwd)
out=${2:?usage: screenshot.sh BUILD_DIR OUTPUT.png [NAME=VALUE...]}
shift 2
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is not installed (scripts/deps.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zidodi-shot.XXXXXX")
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
cp "$top/data/zidodi.txt" "$work/zidodi.txt"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
display=""
for _ in $(seq 1 100); do
  display=$(tr -dc '0-9' <"$work/display")
  [ -n "$display" ] && break
  sleep 0.1
done
[ -n "$display" ] || { cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$display"

(cd "$work" && exec env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work/runtime" "$@" \
   "$build/bin/zidodi") >"$work/zidodi.log" 2>&1 &
app_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^KIRVA$' | head -n 1)
[ -n "$window" ] || { cat "$work/zidodi.log" >&2; echo "screenshot.sh: no KIRVA window" >&2; exit 1; }
sleep 1
import -window "$window" "$out"
xdotool windowfocus "$window" key --clearmodifiers shift+Escape
wait "$app_pid"
app_pid=""
echo "$out"
