/*
 * Holds a bare xcb connection to the X server and asks over it whether a session bus is registered
 * there. The caller gets the connection from open_x_probe, may pass it to x_display_has_bus, and
 * ends it with close_x_probe. Nothing is kept between calls.
 */
#include "x_start.h"

#include <xcb/xcb.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <pwd.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace platform::qt {
namespace {

// Whether the display is a local X server whose socket is there.
bool local_server_socket(const std::string& display) {
    char* host = nullptr;
    int number = 0;
    if (xcb_parse_display(display.c_str(), &host, &number, nullptr) == 0) return false;
    // For ":1" the host is empty and the number 1, so the socket is /tmp/.X11-unix/X1; with any
    // host but "unix" a failed connection is not retried.
    const bool local = !host || !*host || std::strcmp(host, "unix") == 0;
    std::free(host);
    struct stat st{};
    return local && stat(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

std::string machine_id() {
    for (const char* path : {"/var/lib/dbus/machine-id", "/etc/machine-id"}) {
        std::ifstream in(path);
        std::string id;
        if (in >> id && !id.empty()) return id;
    }
    return "";
}

}  // namespace

xcb_connection_t* open_x_probe(const std::string& display) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    // xcb_connect returns an object even on failure, so each failed one is disconnected too.
    while (xcb_connection_has_error(c) != 0 && std::chrono::steady_clock::now() < give_up &&
           local_server_socket(display)) {
        xcb_disconnect(c);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        c = xcb_connect(display.c_str(), nullptr);
    }
    if (xcb_connection_has_error(c) == 0) return c;
    xcb_disconnect(c);
    return nullptr;
}

void close_x_probe(xcb_connection_t* probe) {
    if (probe) xcb_disconnect(probe);
}

// dbus-launch marks the bus it starts for an X display by owning a
// selection named after the user and the machine.
bool x_display_has_bus(xcb_connection_t* x) {
    const passwd* pw = getpwuid(getuid());
    const std::string id = machine_id();
    if (!x || !pw || id.empty()) return false;
    const std::string name = std::string("_DBUS_SESSION_BUS_SELECTION_") + pw->pw_name + "_" + id;
    // The 1 looks the name up without creating it: an unknown name gives XCB_ATOM_NONE.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 1, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
    if (!atom) return false;
    bool owned = false;
    if (atom->atom != XCB_ATOM_NONE) {
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(x, xcb_get_selection_owner(x, atom->atom), nullptr);
        // An atom outlives the client that made it, so only a present owner counts as a running
        // bus.
        owned = owner && owner->owner != XCB_WINDOW_NONE;
        std::free(owner);
    }
    std::free(atom);
    return owned;
}

}  // namespace platform::qt
