#!/usr/bin/env bash
# Takes a picture of the zidodi window, showing the shipped collection, on a
# private Xvfb (no window manager, so no title bar: the window's own menu bar
# and client area). Extra NAME=VALUE words go into zidodi's environment,
# e.g. QT_SCALE_FACTOR=2. SCREENSHOT_COLLECTION=FILE shows that collection
# instead of the shipped one.
# Usage: scripts/screenshot.sh BUILD_DIR OUTPUT.png [NAME=VALUE...]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/tests/harness/x_session.sh"
build=$(cd "${1:?usage: screenshot.sh BUILD_DIR OUTPUT.png [NAME=VALUE...]}" && pwd)
out=${2:?usage: screenshot.sh BUILD_DIR OUTPUT.png [NAME=VALUE...]}
shift 2
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is not installed (scripts/deps.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zidodi-shot.XXXXXX")
app_pid=""
cleanup() {
  # Under set -e a program already gone must not cut the clean-up short.
  [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null || true
  x_stop
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
cp "${SCREENSHOT_COLLECTION:-$top/data/zidodi.txt}" "$work/zidodi.txt"

x_start 10 -screen 0 1280x1024x24 || { cat "$work/xvfb.log" >&2; exit 1; }

(cd "$work" && exec env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work/runtime" "$@" \
   "$build/bin/zidodi") >"$work/zidodi.log" 2>&1 &
app_pid=$!
window=$(x_window KIRVA 30) || { cat "$work/zidodi.log" >&2; echo "screenshot.sh: no KIRVA window" >&2; exit 1; }
sleep 1
import -window "$window" "$out"
xdotool windowfocus "$window" key --clearmodifiers shift+Escape
wait "$app_pid"
app_pid=""
echo "$out"
