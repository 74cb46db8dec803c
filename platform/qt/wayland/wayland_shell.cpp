#include "wayland_shell.h"

#include "platform/kernel.h"

#include <QGuiApplication>

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace platform::qt {
namespace {

// The module (module/wayland_module.cpp), found beside the program or where the
// package puts it, and loaded on Wayland alone.
struct Module {
    int (*modal_hint)() = nullptr;
    bool (*draws_title_bars)() = nullptr;
    void (*mark_modal)(QWindow*) = nullptr;
};

Module load() {
    const std::string own = program_directory();
    for (const std::string& path : {own + "/zidodi-wayland.so", own + "/../libexec/zidodi/zidodi-wayland.so"}) {
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) continue;
        Module m;
        m.modal_hint = reinterpret_cast<int (*)()>(dlsym(handle, "zidodi_wayland_modal_hint"));
        m.draws_title_bars = reinterpret_cast<bool (*)()>(dlsym(handle, "zidodi_wayland_draws_title_bars"));
        m.mark_modal = reinterpret_cast<void (*)(QWindow*)>(dlsym(handle, "zidodi_wayland_mark_modal"));
        if (m.modal_hint && m.draws_title_bars && m.mark_modal) return m;
        dlclose(handle);
    }
    // Without it the windows still work: each draws its own title bar, and
    // the compositor places the dialogs as it likes.
    std::fprintf(stderr, "zidodi: zidodi-wayland.so is missing: dialogs are not marked modal for the compositor\n");
    return {};
}

const Module& module() {
    static const Module m = QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ? load() : Module{};
    return m;
}

}  // namespace

ModalHint modal_hint() { return module().modal_hint ? static_cast<ModalHint>(module().modal_hint()) : ModalHint::none; }

bool compositor_draws_title_bars() { return module().draws_title_bars && module().draws_title_bars(); }

void mark_modal(QWindow& window) {
    if (module().mark_modal) module().mark_modal(&window);
}

}  // namespace platform::qt
