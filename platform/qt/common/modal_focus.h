// A window that a modal dialog or box keeps disabled does not keep the
// focus: when the user or the window manager activates it, the dialog on
// top takes the focus and the top instead, as with a disabled owner on
// Windows. Some window managers do this themselves for a window marked
// modal; others (openbox) raise the dialog but leave the focus where the
// click was.
#pragma once

#include "wayland/last_frame.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace platform::qt {

// The hand-over waits until Qt has finished with the activation that called
// it: while Qt takes that activation in, its Wayland client asks the
// compositor once more to activate the window just clicked (on the change
// of focus object), and of two requests the compositor grants the later
// one. Asked for first, the dialog lost the keyboard to its disabled owner;
// asked for afterwards, it keeps it.
//
// Not every desktop grants a program's own request: sway only marks the
// window urgent, mutter keeps the focus where the click was, kwin on X11
// leaves the clicked window active. What every one of them does is give a
// window that appears the focus and the top, so a dialog still not active
// a moment later shows itself again, where it stood.
constexpr int kModalRetakeMs = 250;

// A dialog whose hiding would end it (a box run by its own event loop) shows
// itself again without ending.
class ShowsAgain {
public:
    virtual void show_again() = 0;

protected:
    ~ShowsAgain() = default;
};

inline void give_way_to_modal(QWidget& window) {
    if (!window.isActiveWindow()) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == &window || !modal->isVisible()) return;
    const QPointer<QWidget> clicked(&window);
    const auto still_owed = [modal, clicked] {
        return clicked && clicked->isActiveWindow() && QApplication::activeModalWidget() == modal &&
               modal->isVisible() && !modal->isActiveWindow();
    };
    QTimer::singleShot(0, modal, [modal, still_owed] {
        if (!still_owed()) return;
        modal->raise();
        modal->activateWindow();
        QTimer::singleShot(kModalRetakeMs, modal, [modal, still_owed] {
            if (!still_owed()) return;
            if (auto* again = dynamic_cast<ShowsAgain*>(modal)) {
                again->show_again();
            } else {
                const QPoint at = modal->pos();
                wait_for_last_frame(*modal);
                modal->hide();
                modal->move(at);
                modal->show();
            }
            modal->raise();
            modal->activateWindow();
        });
    });
}

}  // namespace platform::qt
