// What a screen reader is told about the program's windows: the main window
// is a frame with its title as name, the client area is static text whose
// text (and name) is the quote as drawn, and each menu item is named by its
// label alone, with the key after the tab as its shortcut. What the windows
// themselves call is in reader.h.
#pragma once

namespace platform::qt {

// Puts our accessible objects in front of Qt's own; once per process.
void install_accessibility();

}  // namespace platform::qt
