#include "x_focus.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace platform::qt {
namespace {

// When a window a modal dialog keeps disabled takes the X focus (the user
// clicked it), Qt hands its own focus to the dialog: keys reach the dialog.
// Its request that the window manager activate the dialog too may be
// refused as the program's own (kwin then shows and holds the clicked
// window as active), so the dialog is asked for as the user's act, which
// window managers grant.
class FocusFilter final : public QAbstractNativeEventFilter {
public:
    explicit FocusFilter(xcb_connection_t* x) : x_(x) {
        const xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(x));
        if (screen.rem > 0) root_ = screen.data->root;
        static const char kName[] = "_NET_ACTIVE_WINDOW";
        if (xcb_intern_atom_reply_t* reply =
                xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, sizeof kName - 1, kName), nullptr)) {
            active_ = reply->atom;
            std::free(reply);
        }
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || root_ == XCB_WINDOW_NONE || active_ == XCB_ATOM_NONE) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_FOCUS_IN) return false;
        const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
        if (focus->mode == XCB_NOTIFY_MODE_GRAB || focus->mode == XCB_NOTIFY_MODE_UNGRAB) return false;
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || !modal->windowHandle()) return false;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w == modal || w->isEnabled() || !w->isVisible() || !w->windowHandle()) continue;
            if (w->windowHandle()->winId() != focus->event) continue;
            ask_for(static_cast<xcb_window_t>(modal->windowHandle()->winId()), focus->event);
            break;
        }
        return false;
    }

private:
    void ask_for(xcb_window_t dialog, xcb_window_t clicked) {
        xcb_client_message_event_t request;
        std::memset(&request, 0, sizeof request);
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = dialog;
        request.type = active_;
        request.data.data32[0] = 2;  // a request on the user's behalf
        request.data.data32[1] = XCB_CURRENT_TIME;
        request.data.data32[2] = clicked;
        xcb_send_event(x_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&request));
        xcb_flush(x_);
    }

    xcb_connection_t* x_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_atom_t active_ = XCB_ATOM_NONE;
};

}  // namespace

void watch_x_focus() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;
    static FocusFilter* const filter = new FocusFilter(x11->connection());
    qApp->installNativeEventFilter(filter);
}

}  // namespace platform::qt
