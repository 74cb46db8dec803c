#!/usr/bin/env bash
# The layering check must catch a wrong include on every floor, two files
# that include each other's headers, and an include path that crosses
# floors: each row plants one into a copy of the tree and expects the check
# to fail naming that file; the unplanted copy must pass.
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
)
for row in "${plants[@]}"; do
  file=${row%%|*}
  line=${row#*|}
  cp "$work/$file" "$work/$file.orig"
  printf '%s\n' "$line" >>"$work/$file"
  if out=$(bash "$check" "$work"); then
    echo "not caught: $line in $file"; fail=1
  elif ! grep -q "$file" <<<"$out"; then
    echo "caught, but without naming $file: $out"; fail=1
  fi
  mv "$work/$file.orig" "$work/$file"
done
[ $fail = 0 ] && echo "layering check: every planted include caught (${#plants[@]} rows)"
exit $fail
