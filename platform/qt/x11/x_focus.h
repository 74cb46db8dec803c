// On X11, the window manager's own idea of the active window follows the
// dialog when the user clicks the window it keeps disabled.
#pragma once

namespace platform::qt {

// Watches the X focus for the rest of the run; nothing on other platforms.
void watch_x_focus();

}  // namespace platform::qt
