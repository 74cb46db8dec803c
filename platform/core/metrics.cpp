// Font and screen metrics come from the toolkit; without one (the core's
// own tests) they are those of a classic 8 x 16 system font at 96 dpi.
#include "metrics.h"

#include "platform/backend.h"
#include "platform/user.h"

namespace platform::core {

FrameMetrics frame_metrics(DWORD style) {
    FrameMetrics m{0, 0};
    const bool caption = (style & WS_CAPTION) == WS_CAPTION;
    if (caption || (style & WS_BORDER) || (style & DS_MODALFRAME)) m.border = 1;
    // A title bar a little taller than a line of the dialog font.
    if (caption) m.caption = HIWORD(GetDialogBaseUnits()) + 4;
    return m;
}

RECT frame_extents(DWORD style) {
    const FrameMetrics m = frame_metrics(style);
    return RECT{m.border, m.border + m.caption, m.border, m.border};
}

}  // namespace platform::core

DWORD GetDialogBaseUnits() {
    if (platform::Backend* b = platform::backend()) return b->dialog_base_units();
    return (DWORD{16} << 16) | 8;
}
