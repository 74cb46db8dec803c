/*
 * Takes resizing and maximising out of the Motif hints on an X11 window, by reading the property,
 * clearing bits and writing it back. It must run after the hints are written: where there are
 * none, none are added.
 */
#include "x_hints.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <xcb/xcb.h>

namespace platform::qt {
namespace {

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr std::uint32_t kHintsFunctions = 1u << 0;
constexpr std::uint32_t kFunctionResize = 1u << 1;
constexpr std::uint32_t kFunctionMaximize = 1u << 4;
constexpr std::uint32_t kHintsDecorations = 1u << 1;
constexpr std::uint32_t kDecorationResizeHandles = 1u << 2;
constexpr std::uint32_t kDecorationMaximize = 1u << 6;

// The length leaves out the terminating zero. A failed request yields XCB_ATOM_NONE, and the reply
// is ours to free.
xcb_atom_t atom(xcb_connection_t* x, const char* name, std::uint16_t length) {
    xcb_atom_t a = XCB_ATOM_NONE;
    if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, length, name), nullptr)) {
        a = reply->atom;
        std::free(reply);
    }
    return a;
}

void write_without_resize(xcb_connection_t* x, xcb_window_t id) {
    static const char kName[] = "_MOTIF_WM_HINTS";
    const xcb_atom_t hints_atom = atom(x, kName, sizeof kName - 1);
    if (hints_atom == XCB_ATOM_NONE) return;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(x, xcb_get_property(x, 0, id, hints_atom, hints_atom, 0, 5), nullptr);
    if (!reply) return;
    // Only what Qt wrote is changed: hints that name the functions.
    if (reply->format == 32 && xcb_get_property_value_length(reply) == 5 * 4) {
        std::uint32_t hints[5];
        const auto* value = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        for (int i = 0; i < 5; ++i) hints[i] = value[i];
        if (hints[0] & kHintsFunctions) {
            // Functions 0x3e become 0x2c, for instance, and decorations 0x7e become 0x3a; the
            // other bits stay as they were.
            hints[1] &= ~(kFunctionResize | kFunctionMaximize);
            if (hints[0] & kHintsDecorations) hints[2] &= ~(kDecorationResizeHandles | kDecorationMaximize);
            xcb_change_property(x, XCB_PROP_MODE_REPLACE, id, hints_atom, hints_atom, 32, 5, hints);
            // No reply is awaited, so the buffered request has to be sent explicitly.
            xcb_flush(x);
        }
    }
    std::free(reply);
}

}  // namespace

void ask_no_resize(QWidget& window) {
    // Null on platforms other than X11, where the call then does nothing.
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;
    // winId() creates the native window if there is none yet.
    const auto id = static_cast<xcb_window_t>(window.winId());
    write_without_resize(x11->connection(), id);
}

}  // namespace platform::qt
