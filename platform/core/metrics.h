// The frame this layer assumes around a top-level window: the window's
// outer size less these is what the toolkit draws (menu bar and client
// area). The real title bar belongs to the window manager.
#pragma once

#include "platform/wintypes.h"

namespace platform::core {

struct FrameMetrics {
    int border;   // each side
    int caption;  // title bar height
};

FrameMetrics frame_metrics(DWORD style);

// The same frame as widths left, top, right and bottom.
RECT frame_extents(DWORD style);

}  // namespace platform::core
