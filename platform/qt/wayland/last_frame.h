// A window about to be hidden or destroyed on Wayland first lets the
// compositor answer its last frame.
#pragma once

class QWidget;

namespace platform::qt {

// Qt 6.4's Wayland client takes the compositor's answer to a window's frame
// on a thread of its own and frees it there, while a window going away frees
// the same answer: when both happen at once the program aborts inside
// libwayland. So before a window goes, this waits (at most half a
// second, with no input handled) until no answer is owed, which Qt tells by
// delivering the window's next update request only then. Elsewhere it does
// nothing.
void wait_for_last_frame(QWidget& widget);

}  // namespace platform::qt
