// The window system failing the program: Qt giving up while it starts, and
// the display server going away while the program runs. Either way the
// program says so in one line, as name, and ends with status 1 at once.
#pragma once

#include <string>

namespace platform::qt {

// Until end_on_lost_display: the toolkit's messages are held back, and if it
// cannot start the window system the line says which display or platform.
void hold_start_up_messages(const std::string& name);

// From now on, when the toolkit finds the connection to the X server or the
// Wayland compositor lost (or gives up on the window system for any other
// reason), the program says so in one line, as name, and ends with status 1
// at once: no core, no teardown against a display that is gone. Other
// toolkit messages are printed as usual.
void end_on_lost_display();

}  // namespace platform::qt
