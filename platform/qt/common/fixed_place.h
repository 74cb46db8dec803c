// A window of the program's own size: it cannot be resized, and stands where
// the program put it.
#pragma once

#include "platform/wintypes.h"

#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWindow>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace platform::qt {

// Where the program's coordinates start on the desktop. On X11 that is the
// primary monitor's top-left, as on Windows, wherever the primary stands
// among the monitors; elsewhere (Wayland) the compositor places windows.
inline QPoint program_origin() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return {};
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry().topLeft() : QPoint();
}

// outer is the whole window as the program placed it, frame what Qt draws
// of it. On X11 the window manager draws the frame, and the place asked for
// is the frame's top-left, as on Windows (ICCCM's NorthWest gravity): every
// window manager puts its frame there, where a place for the client area
// alone (Static gravity) is one that some ignore (i3 puts its frame there
// all the same, and the window stands a title bar lower than asked).
// Elsewhere the toolkit's own surface stands at the frame's place.
inline void place_fixed(QWidget& window, const RECT& outer, const RECT& frame) {
    const int width = std::max(1, frame.right - frame.left);
    const int height = std::max(1, frame.bottom - frame.top);
    window.setFixedSize(width, height);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        window.setGeometry(frame.left, frame.top, width, height);
        return;
    }
    const QPoint at = program_origin() + QPoint(outer.left, outer.top);
    // The widget's own geometry agrees with the native window's, so that
    // showing it asks for no other place.
    window.setGeometry(QRect(at, QSize(width, height)));
    window.winId();
    window.windowHandle()->setFramePosition(at);
}

// The window has one size. A window manager that offers full screen or
// maximise all the same (openbox, xfwm4 and IceWM offer full screen to
// every window) is answered by going back to it; for a window's
// WindowStateChange.
inline void keep_one_size(QWidget& window) {
    constexpr Qt::WindowStates kLarger = Qt::WindowFullScreen | Qt::WindowMaximized;
    if (window.windowState() & kLarger) window.setWindowState(window.windowState() & ~kLarger);
}

}  // namespace platform::qt
