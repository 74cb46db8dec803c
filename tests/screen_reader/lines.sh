#!/usr/bin/env bash
# The drawn lines as a screen reader meets them over AT-SPI: zidodi on a
# private X server shows a Hebrew quote, then a quote the window wraps, and
# lines.py (on Debian's pyatspi) checks the reader's lines against the rows
# on the screen and each character's box against the ink there.
# The desktop it runs in is session.sh's.
# Usage: lines.sh ZIDODI LINES_PY
set -u
zidodi=${1:?usage: lines.sh ZIDODI LINES_PY}
reader=${2:?usage: lines.sh ZIDODI LINES_PY}
zidodi=$(realpath -- "$zidodi") && reader=$(realpath -- "$reader") || exit 2
. "$(dirname "$0")/../harness/x_session.sh"
need dbus-daemon dbus-send /usr/bin/python3 /usr/libexec/at-spi-bus-launcher import
need_python pyatspi

work=$(mktemp -d "${TMPDIR:-/tmp}/zidodi-lines.XXXXXX")
. "$(dirname "$0")/session.sh"
app_pid=""
session_exit='[ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null'
start_session

# Hillel's question, a number in it read left to right; and a proverb the
# window wraps onto three rows.
hebrew='אם אין אני לי, מי לי? וכשאני לעצמי, מה אני? ואם לא עכשיו, אימתי? משנה 14 בפרק א.'
english='One who asks a question is a fool for five minutes; one who does not ask remains a fool forever.'
status=0
for kind in hebrew english; do
  quote=${!kind}
  # Every quote the same, so whichever is drawn it is.
  { printf '\n%s' "$quote"; for k in $(seq 1 110); do printf '*%s' "$quote"; done; } >"$work/app/zidodi.txt"
  (cd "$work/app" && exec timeout -k 5 60 "$zidodi") >"$work/zidodi.log" 2>&1 &
  app_pid=$!
  wait_window KIRVA >/dev/null || { cat "$work/zidodi.log" >&2; exit 1; }
  echo "== $kind"
  timeout 50 /usr/bin/python3 "$reader" "$kind" "$quote" "$work/shot.ppm" || status=1
  ended_cleanly "$app_pid" "$work/zidodi.log" || status=1
  app_pid=""
done
exit $status
