// On X11, what the start-up asks of the X server before Qt connects to it.
#pragma once

#include <string>

typedef struct xcb_connection_t xcb_connection_t;

namespace platform::qt {

// A connection to the X server display names, or null when there is none to
// be had. An X server with no other client resets itself when its last
// client leaves, and while it does it turns connections away, so a local
// server whose socket is there is asked again, for up to five seconds.
// While the connection is open the server does not reset and Qt's own
// connection is not turned away: it is closed once Qt is connected.
xcb_connection_t* open_x_probe(const std::string& display);
void close_x_probe(xcb_connection_t* probe);

// Whether an earlier program of this session started a session bus for the
// X display x is connected to, which we may then share; x may be null.
bool x_display_has_bus(xcb_connection_t* x);

}  // namespace platform::qt
