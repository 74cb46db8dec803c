// What the program tells a Wayland compositor beyond what Qt tells it, and
// what it asks of it first. Qt makes a dialog a transient child of its owner,
// but before 6.8 never says that it is modal, so GNOME's compositor places it
// like any other window; told, it centres the dialog over its owner and
// attaches it there. Off Wayland nothing here does anything.
#pragma once

#include "wayland/module/wayland_module.h"

class QWindow;

namespace platform::qt {

// How a modal window is made known to this compositor.
ModalHint modal_hint();

// Whether the compositor draws the windows' title bars: it offers
// xdg-decoration, through which Qt asks it to.
bool compositor_draws_title_bars();

// Marks window, a dialog or box with its owner as transient parent, as
// modal for it, each time it is shown, before its first frame. The window's
// platform window must exist.
void mark_modal(QWindow& window);

}  // namespace platform::qt
