// On X11, what a window of a fixed size asks of the window manager beyond
// what Qt says for it.
#pragma once

class QWidget;

namespace platform::qt {

// Takes resize and maximise out of the window's Motif functions, which Qt
// always offers: a window manager that reads them (IceWM) then offers
// neither. Call it before the window is mapped; nothing on other platforms.
void ask_no_resize(QWidget& window);

}  // namespace platform::qt
