// The Wayland side of the program's windows, in a module of its own
// (zidodi-wayland.so) that wayland/wayland_shell.cpp loads only on Wayland: on X11
// the program never maps Qt's Wayland client library. It binds the
// compositor's extensions through Qt's own registry, with Qt's client
// extension API, and speaks them from our protocol files.
#include "wayland_module.h"

#include "common/qt_release.h"

#include <QEvent>
#include <QGuiApplication>
#include <QVariant>
#include <QWaylandClientExtension>
#include <QWaylandClientExtensionTemplate>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include "qwayland-gtk-shell.h"
#include "qwayland-xdg-dialog-v1.h"
#include "wayland-gtk-shell-client-protocol.h"
#include "wayland-xdg-dialog-v1-client-protocol.h"

#include <wayland-client.h>

namespace platform::qt {
namespace {

void* window_resource(const char* name, QWindow& window) {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native ? native->nativeResourceForWindow(name, &window) : nullptr;
}

// Whether the compositor offers a global, looked up in Qt's own list of
// them without binding it.
class Offer final : public QWaylandClientExtension {
public:
    explicit Offer(const char* name) : QWaylandClientExtension(1) {
        interface_.name = name;
        interface_.version = 1;
        initialize();
    }
    const wl_interface* extensionInterface() const override { return &interface_; }
    void bind(wl_registry*, int, int) override {}

private:
    wl_interface interface_{};
};

struct Offered {
    bool decoration = false;
    bool xdg_dialog = false;
    bool gtk_shell = false;
};

// Asked once; the askers stay to the end, as Qt's own objects do.
const Offered& offered() {
    static Offer* const decoration = new Offer("zxdg_decoration_manager_v1");
    static Offer* const xdg_dialog = new Offer("xdg_wm_dialog_v1");
    static Offer* const gtk_shell = new Offer("gtk_shell1");
    static const Offered o{decoration->isActive(), xdg_dialog->isActive(), gtk_shell->isActive()};
    return o;
}

ModalHint hint_offered() {
    if (offered().xdg_dialog) return qt_marks_dialogs_modal() ? ModalHint::xdg_dialog_by_qt : ModalHint::xdg_dialog;
    if (offered().gtk_shell) return ModalHint::gtk_shell;
    return ModalHint::none;
}

// The two globals, bound through Qt's own registry when first needed and
// kept to the end, as Qt keeps its own.
class DialogManager final : public QWaylandClientExtensionTemplate<DialogManager>, public QtWayland::xdg_wm_dialog_v1 {
public:
    DialogManager() : QWaylandClientExtensionTemplate(1) { initialize(); }
};

class GtkShell final : public QWaylandClientExtensionTemplate<GtkShell>, public QtWayland::gtk_shell1 {
public:
    GtkShell() : QWaylandClientExtensionTemplate(1) { initialize(); }
};

DialogManager* dialog_manager() {
    static DialogManager* const m = new DialogManager;
    return m->isActive() ? m : nullptr;
}

GtkShell* gtk_shell() {
    static GtkShell* const s = new GtkShell;
    return s->isActive() ? s : nullptr;
}

// Watches one window: when it is shown, before its first frame (Qt paints
// a widget window on its first expose), the compositor is told that it is
// modal; the objects that say so go when it is hidden or destroyed.
class ModalMark final : public QObject {
public:
    explicit ModalMark(QWindow& window) : QObject(&window), window_(window) { window.installEventFilter(this); }
    ~ModalMark() override { forget(); }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Expose && window_.isVisible()) tell();
        else if (event->type() == QEvent::Hide) forget();
        return false;
    }

private:
    void tell() {
        if (dialog_ || gtk_surface_) return;
        if (hint_offered() == ModalHint::xdg_dialog) {
            void* toplevel = window_resource("xdg_toplevel", window_);
            DialogManager* m = dialog_manager();
            if (!toplevel || !m) return;
            dialog_ = xdg_wm_dialog_v1_get_xdg_dialog(m->object(), static_cast<::xdg_toplevel*>(toplevel));
            xdg_dialog_v1_set_modal(dialog_);
        } else if (hint_offered() == ModalHint::gtk_shell) {
            void* surface = window_resource("surface", window_);
            GtkShell* s = gtk_shell();
            if (!surface || !s) return;
            gtk_surface_ = gtk_shell1_get_gtk_surface(s->object(), static_cast<wl_surface*>(surface));
            gtk_surface1_set_modal(gtk_surface_);
        }
    }

    void forget() {
        if (dialog_) xdg_dialog_v1_destroy(dialog_);
        // gtk_surface1 has no destructor at version 1: only our side of it goes.
        if (gtk_surface_) gtk_surface1_destroy(gtk_surface_);
        dialog_ = nullptr;
        gtk_surface_ = nullptr;
    }

    QWindow& window_;
    ::xdg_dialog_v1* dialog_ = nullptr;
    ::gtk_surface1* gtk_surface_ = nullptr;
};

}  // namespace
}  // namespace platform::qt

using platform::qt::ModalHint;

extern "C" {

int zidodi_wayland_modal_hint() {
    return static_cast<int>(platform::qt::hint_offered());
}

bool zidodi_wayland_draws_title_bars() {
    return platform::qt::offered().decoration;
}

void zidodi_wayland_mark_modal(QWindow* window) {
    const ModalHint hint = platform::qt::hint_offered();
    if (hint == ModalHint::none || hint == ModalHint::xdg_dialog_by_qt || window->property("modal_mark").toBool())
        return;
    window->setProperty("modal_mark", true);
    new platform::qt::ModalMark(*window);
}

}  // extern "C"
