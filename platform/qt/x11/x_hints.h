// On X11, what a window of a fixed size asks of the window manager beyond
// what Qt says for it.
#pragma once

class QWidget;

namespace platform::qt {

// Takes resize and maximise out of the window's Motif functions and its
// resize handles and maximise button out of its decorations, which Qt
// always asks for: IceWM, which reads them, then offers no resize. Call it
// before the window is mapped; it makes the window's native window if there
// is none yet. Nothing on other platforms.
void ask_no_resize(QWidget& window);

}  // namespace platform::qt
