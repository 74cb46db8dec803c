// What zidodi-wayland.so offers the backend: the names the loader
// (wayland/wayland_shell.cpp) looks up in it once loaded, with their types,
// written once for both sides. Plain C, as dlsym finds them by name.
#pragma once

class QWindow;

namespace platform::qt {

// The way a modal window is made known: xdg-shell's dialog extension where
// the compositor offers it (by Qt itself from 6.8, else by us), else GNOME's
// gtk_shell1, else none.
enum class ModalHint { none, xdg_dialog, gtk_shell, xdg_dialog_by_qt };

}  // namespace platform::qt

extern "C" {

// The ModalHint the compositor takes, as its number.
__attribute__((visibility("default"))) int zidodi_wayland_modal_hint();

// Whether the compositor draws the windows' title bars.
__attribute__((visibility("default"))) bool zidodi_wayland_draws_title_bars();

// Marks window as modal for its transient parent each time it is shown.
__attribute__((visibility("default"))) void zidodi_wayland_mark_modal(QWindow* window);

}  // extern "C"
