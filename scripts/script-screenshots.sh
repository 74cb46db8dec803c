#!/usr/bin/env bash
# Takes the pictures of a Chinese and a Hebrew quote in the window, on a
# private Xvfb, as scripts/screenshot.sh does: docs/chinese-quote.png and
# docs/hebrew-quote.png. Each collection holds its quote in every place a
# random draw can reach.
# Usage: scripts/script-screenshots.sh BUILD_DIR
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: script-screenshots.sh BUILD_DIR}
work=$(mktemp -d "${TMPDIR:-/tmp}/zidodi-scripts.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Quote 0 loses its first byte: a line break goes first.
everywhere() {
  { printf '\n%s' "$1"; for _ in $(seq 1 102); do printf '*%s' "$1"; done; } >"$2"
}
everywhere $'\r\n学而时习之，不亦说乎？有朋自远方来，不亦乐乎？人不知而不愠，不亦君子乎？\r\n  ——《论语》\r\n' "$work/chinese.txt"
everywhere $'\r\nמי ששואל שאלה הוא טיפש לחמש דקות, ומי שאינו שואל נשאר טיפש לעולם. אמרו זאת כבר ב-1990?\r\n  — פתגם סיני\r\n' "$work/hebrew.txt"
SCREENSHOT_COLLECTION="$work/chinese.txt" bash "$top/scripts/screenshot.sh" "$build" "$top/docs/chinese-quote.png"
SCREENSHOT_COLLECTION="$work/hebrew.txt" bash "$top/scripts/screenshot.sh" "$build" "$top/docs/hebrew-quote.png"
