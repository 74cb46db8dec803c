// Which session bus the toolkit may use: the one the desktop started, never
// one of our own.
#pragma once

#include "x11/x_start.h"

namespace platform::qt {

// When the session has no bus the toolkit could reach without starting one,
// tells it there is none, so it does not start a daemon that would outlive
// us. x is the X connection, or null; on it an earlier program of this
// session may already have started a bus that we then share.
void use_no_new_session_bus(xcb_connection_t* x);

}  // namespace platform::qt
