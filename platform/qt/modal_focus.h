// A window that a modal dialog or box keeps disabled does not keep the
// focus: when the user or the window manager activates it, the dialog on
// top takes the focus and the top instead, as with a disabled owner on
// Windows. Some window managers do this themselves for a window marked
// modal; others (openbox) raise the dialog but leave the focus where the
// click was.
#pragma once

#include <QApplication>
#include <QWidget>

namespace platform::qt {

inline void give_way_to_modal(QWidget& window) {
    if (!window.isActiveWindow()) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == &window || !modal->isVisible()) return;
    modal->raise();
    modal->activateWindow();
}

}  // namespace platform::qt
