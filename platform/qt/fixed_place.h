// A window of the program's own size: it cannot be resized, and stands where
// the program put it.
#pragma once

#include "platform/wintypes.h"

#include <QWidget>

#include <algorithm>

namespace platform::qt {

inline void place_fixed(QWidget& window, const RECT& frame) {
    const int width = std::max(1, frame.right - frame.left);
    const int height = std::max(1, frame.bottom - frame.top);
    window.setFixedSize(width, height);
    window.setGeometry(frame.left, frame.top, width, height);
}

}  // namespace platform::qt
