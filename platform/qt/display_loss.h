// The display server going away while the program runs.
#pragma once

#include <string>

namespace platform::qt {

// From now on, when the toolkit finds the connection to the X server or the
// Wayland compositor lost (or gives up on the window system for any other
// reason), the program says so in one line, as name, and ends with status 1
// at once: no core, no teardown against a display that is gone. Other
// toolkit messages are printed as usual.
void end_on_lost_display(const std::string& name);

}  // namespace platform::qt
