// A window of the program's own size: it cannot be resized, and stands where
// the program put it.
#pragma once

#include "platform/wintypes.h"

#include <QGuiApplication>
#include <QPoint>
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

inline void place_fixed(QWidget& window, const RECT& frame) {
    const int width = std::max(1, frame.right - frame.left);
    const int height = std::max(1, frame.bottom - frame.top);
    const QPoint origin = program_origin();
    window.setFixedSize(width, height);
    window.setGeometry(origin.x() + frame.left, origin.y() + frame.top, width, height);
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
