#include "wayland_shell.h"

#include "platform/kernel.h"

#include <QGuiApplication>

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace platform::qt {
namespace {

// The module (module/wayland_module.cpp), found beside the program or where
// the package puts it, and loaded on Wayland alone; what it offers, and the
// types, are in module/wayland_module.h, which it is built with too.
struct Module {
    decltype(&zidodi_wayland_modal_hint) modal_hint = nullptr;
    decltype(&zidodi_wayland_draws_title_bars) draws_title_bars = nullptr;
    decltype(&zidodi_wayland_mark_modal) mark_modal = nullptr;
};

Module load() {
    const std::string own = program_directory();
    for (const std::string& path : {own + "/zidodi-wayland.so", own + "/../libexec/zidodi/zidodi-wayland.so"}) {
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) continue;
        Module m;
        using Hint = decltype(m.modal_hint);
        using DrawsTitleBars = decltype(m.draws_title_bars);
        using MarkModal = decltype(m.mark_modal);
        m.modal_hint = reinterpret_cast<Hint>(dlsym(handle, "zidodi_wayland_modal_hint"));
        m.draws_title_bars = reinterpret_cast<DrawsTitleBars>(dlsym(handle, "zidodi_wayland_draws_title_bars"));
        m.mark_modal = reinterpret_cast<MarkModal>(dlsym(handle, "zidodi_wayland_mark_modal"));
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
