#!/usr/bin/env bash
# The layering check must catch a wrong include on every floor and between
# the Qt backend's folders, two files that include each other's headers, an
# include path that crosses floors, Wayland's headers or libraries outside
# zidodi-wayland.so, X11's outside the X11 folder and a file of the backend
# in none of its folders: each row plants one into a copy of the tree and
# expects the check to fail naming that file; the unplanted copy must pass.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=${1:-$(cd "$here/.." && pwd)}
work=$(mktemp -d "${TMPDIR:-/tmp}/zidodi-layering.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -r "$root"/lib "$root"/platform "$root"/quote "$root"/res "$root"/shell "$root"/tools "$root"/window_fit "$work"/
check="$here/check_layering.sh"
fail=0

if ! out=$(bash "$check" "$work"); then echo "the unplanted tree fails:"; echo "$out"; exit 1; fi

# file | line to plant
plants=(
  'platform/kernel/memory.cpp|#include "platform/backend.h"'
  'platform/include/platform/kernel.h|#include "platform/user.h"'
  'lib/g16.cpp|#include "quote/quote.h"'
  'quote/pick_quote.cpp|#include "platform/user.h"'
  'quote/get_quote.cpp|#include "res/KIRVAD.h"'
  'platform/core/queue.cpp|#include "platform/qt/qt_backend.h"'
  'platform/core/paint.cpp|#include "quote/quote.h"'
  'platform/core/queue.cpp|#include "platform/events.h"'
  'platform/qt/common/frame_window.cpp|#include "accessibility.h"'
  'platform/core/windows.cpp|#include <QWidget>'
  'platform/qt/common/frame_window.cpp|#include "shell/ZIDODI.h"'
  'platform/qt/common/window_font.cpp|#include "res/main_window.h"'
  'res/menu.cpp|#include "platform/user.h"'
  'shell/ZIDODI.cpp|#include "platform/backend.h"'
  'shell/ZIDODI.cpp|#include <QApplication>'
  'tools/main.cpp|#include "platform/user.h"'
  'tools/check.cpp|  #  include "shell/ZIDODI.h"'
  'window_fit/fit.cpp|#include "quote/quote.h"'
  'window_fit/fit.cpp|#include "shell/ZIDODI.h"'
  'window_fit/fit.cpp|#include <QFontMetrics>'
  'window_fit/CMakeLists.txt|target_include_directories(zidodi-window-fit PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../platform/qt)'
  'tools/CMakeLists.txt|include_directories(../quote)'
  # the Qt backend's folders: each display server's code apart, and
  # Wayland's own headers and libraries in zidodi-wayland.so alone
  'platform/qt/x11/x_hints.cpp|#include "wayland/caption.h"'
  'platform/qt/wayland/last_frame.cpp|#include "x11/x_focus.h"'
  'platform/qt/wayland/module/wayland_module.cpp|#include "x11/x_hints.h"'
  'platform/qt/wayland/module/wayland_module.cpp|#include "wayland/last_frame.h"'
  'platform/qt/common/start.cpp|#include "wayland/module/wayland_module.h"'
  'platform/qt/x11/x_hints.cpp|#include "common/frame_window.h"'
  'platform/qt/x11/x_focus.cpp|#include <wayland-client.h>'
  'platform/qt/common/message_box.cpp|#include <QtWaylandClient/private/qwaylandwindow_p.h>'
  'platform/qt/wayland/caption.cpp|#include "wayland-xdg-dialog-v1-client-protocol.h"'
  'window_fit/fit.cpp|#include <wayland-client-core.h>'
  'platform/qt/wayland/last_frame.cpp|#include <xcb/xcb.h>'
  'platform/qt/common/start.cpp|#include <xcb/xcb.h>'
  'platform/qt/wayland/module/wayland_module.cpp|#include <X11/Xlib.h>'
  'platform/qt/CMakeLists.txt|target_link_libraries(platform_qt PRIVATE Qt6::WaylandClient)'
  'platform/qt/CMakeLists.txt|target_sources(platform_qt PRIVATE wayland/module/wayland_module.cpp)'
  'platform/qt/CMakeLists.txt|target_sources(zidodi-wayland PRIVATE wayland/last_frame.cpp)'
  'platform/qt/stray_window.cpp|#include "common/frame_window.h"'
)
for row in "${plants[@]}"; do
  file=${row%%|*}
  line=${row#*|}
  # a file the tree does not have is planted whole, and goes again after
  new=0
  if [ -e "$work/$file" ]; then cp "$work/$file" "$work/$file.orig"; else new=1; fi
  printf '%s\n' "$line" >>"$work/$file"
  if out=$(bash "$check" "$work"); then
    echo "not caught: $line in $file"; fail=1
  elif ! grep -q "$file" <<<"$out"; then
    echo "caught, but without naming $file: $out"; fail=1
  fi
  if [ $new = 1 ]; then rm "$work/$file"; else mv "$work/$file.orig" "$work/$file"; fi
done
[ $fail = 0 ] && echo "layering check: every planted include caught (${#plants[@]} rows)"
exit $fail
