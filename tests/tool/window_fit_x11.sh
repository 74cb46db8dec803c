#!/usr/bin/env bash
# check lays the window out on Qt's offscreen platform and never on a
# display. This holds what that gives against zidodi-window-fit on a real X
# server (Xvfb, Qt's xcb platform), line for line: the window's measures and,
# for each quote, its lines, where it ends and its widest word. The quotes:
# every one of the shipped collection, and the kinds the tool tests lay out
# (too tall, a word too wide, Chinese, Latin beside Chinese, Hebrew,
# Windows-1252, CR LF breaks). Exits 77 (skipped) when Xvfb is not installed.
#   window_fit_x11.sh ZIDODI_WINDOW_FIT SHIPPED_COLLECTION
set -u
fit=$1 shipped=$2
command -v Xvfb >/dev/null || { echo "Xvfb is needed (scripts/deps.sh)"; exit 77; }
work=$(mktemp -d /tmp/zidodi-fit-XXXXXX)
. "$(dirname "$0")/../harness/x_session.sh"
trap 'x_stop; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

python3 - "$shipped" "$work/quotes" <<'PY' || fail "could not write the quotes"
import sys
shipped = open(sys.argv[1], 'rb').read().split(b'*')
han = '学而时习之，不亦说乎？有朋自远方来，不亦乐乎？'.encode()
made = [
    b''.join(b'\r\nLine %d.' % k for k in range(1, 21)) + b'\r\n',
    b'\nA ' + b'W' * 60 + b' word.\n',
    b'\n' + b'w' * 30 + b' ' + b'w' * 30 + b'\n',
    b'\n' + han + han + b'\n',
    b'\n' + han + b' ' + b'W' * 60 + han + b'\n',
    '\nשלום עולם, ועוד כמה מילים בעברית שנשברות בין השורות של החלון.\n'.encode(),
    b'\nCaf\xe9 na\xefve \x93quoted\x94 ' + b'x' * 50 + b'\xe9\n',
    b' A quote of ordinary words that the window wraps between them, over a few lines, and no more.',
]
open(sys.argv[2], 'wb').write(b'\0'.join(shipped + made) + b'\0')
print(len(shipped) + len(made), 'quotes')
PY

x_start 15 -screen 0 1024x768x24 || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
unset WAYLAND_DISPLAY
QT_QPA_PLATFORM=xcb "$fit" <"$work/quotes" >"$work/x11" || fail "zidodi-window-fit failed on X11"
(unset DISPLAY; QT_QPA_PLATFORM=offscreen "$fit" <"$work/quotes" >"$work/offscreen") ||
  fail "zidodi-window-fit failed off screen"
head -n 1 "$work/x11"
[ "$(wc -l <"$work/x11")" -gt 100 ] || fail "X11 gave $(wc -l <"$work/x11") lines"
diff -u "$work/x11" "$work/offscreen" || fail "off screen the layout differs from X11's"
echo "off screen and on X11: the same $(($(wc -l <"$work/x11") - 1)) quotes laid out the same"
