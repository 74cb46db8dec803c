// The Wayland side of the program's windows, in a module of its own
// (zidodi-wayland.so) that wayland_shell.cpp loads only on Wayland: on X11
// the program never maps Qt's Wayland client library. It binds the
// compositor's extensions through Qt's own registry, with Qt's client
// extension API, and speaks them from our protocol files.
#include "wayland_shell.h"

#include <QEvent>
#include <QGuiApplication>
#include <QVariant>
#include <QWaylandClientExtensionTemplate>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include "qwayland-gtk-shell.h"
#include "qwayland-xdg-dialog-v1.h"
#include "wayland-gtk-shell-client-protocol.h"
#include "wayland-xdg-dialog-v1-client-protocol.h"

#include <wayland-client.h>

#include <cstring>

namespace platform::qt {
namespace {

bool on_wayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

void* window_resource(const char* name, QWindow& window) {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native ? native->nativeResourceForWindow(name, &window) : nullptr;
}

// The globals that matter here, listed once on a queue of our own so that
// none of Qt's own events is dispatched meanwhile.
struct Offered {
    bool decoration = false;
    bool xdg_dialog = false;
    bool gtk_shell = false;
};

void on_global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    auto* o = static_cast<Offered*>(data);
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) o->decoration = true;
    if (std::strcmp(interface, "xdg_wm_dialog_v1") == 0) o->xdg_dialog = true;
    if (std::strcmp(interface, "gtk_shell1") == 0) o->gtk_shell = true;
}

void on_global_remove(void*, wl_registry*, uint32_t) {}

Offered list_offered() {
    Offered o;
    if (!on_wayland()) return o;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* display = native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")) : nullptr;
    if (!display) return o;
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* ours = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(ours), queue);
    wl_registry* registry = wl_display_get_registry(ours);
    static const wl_registry_listener listener{on_global, on_global_remove};
    wl_registry_add_listener(registry, &listener, &o);
    wl_display_roundtrip_queue(display, queue);
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(ours);
    wl_event_queue_destroy(queue);
    return o;
}

const Offered& offered() {
    static const Offered o = list_offered();
    return o;
}

ModalHint hint_offered() {
    if (offered().xdg_dialog) return ModalHint::xdg_dialog;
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

__attribute__((visibility("default"))) int zidodi_wayland_modal_hint() {
    return static_cast<int>(platform::qt::hint_offered());
}

__attribute__((visibility("default"))) bool zidodi_wayland_draws_title_bars() {
    return platform::qt::offered().decoration;
}

__attribute__((visibility("default"))) void zidodi_wayland_mark_modal(QWindow* window) {
    if (platform::qt::hint_offered() == ModalHint::none || window->property("modal_mark").toBool()) return;
    window->setProperty("modal_mark", true);
    new platform::qt::ModalMark(*window);
}

}  // extern "C"
