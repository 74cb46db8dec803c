// What the Qt in use does differently from one release to the next, decided
// here alone and at run time (the Qt the program runs on may be newer than
// the one it was built with), so that every window follows the same answer.
#pragma once

#include <QLibraryInfo>
#include <QVersionNumber>

namespace platform::qt {

inline bool qt_at_least(int major, int minor) {
    static const QVersionNumber running = QLibraryInfo::version();
    return running >= QVersionNumber(major, minor);
}

// From 6.8 Qt's Wayland client itself marks a modal window with a transient
// parent as a modal dialog, through xdg_wm_dialog_v1 where the compositor
// offers it, each time the window is mapped. A second request for the same
// window is a protocol error that ends the connection, so then we leave it
// to Qt (gtk_shell1, which Qt does not speak, is still ours).
inline bool qt_marks_dialogs_modal() { return qt_at_least(6, 8); }

// From 6.8 hiding a dialog by any road, even QWidget's own setVisible, ends
// the dialog's event loop: a box that must show itself again to take the
// keyboard can no longer hide its widget, only re-map its platform window.
inline bool qt_hide_ends_dialog_loop() { return qt_at_least(6, 8); }

}  // namespace platform::qt
