// With no session bus the D-Bus library starts one by itself (dbus-launch,
// then a dbus-daemon that stays after we exit and a file under ~/.dbus).
// Such a bus is new and empty: no screen reader or accessibility registry
// is on it, so it would serve nobody. A desktop starts its bus at login and
// names it in DBUS_SESSION_BUS_ADDRESS or $XDG_RUNTIME_DIR/bus; a bus that
// another program already started on this X display is found and shared.
#include "session_bus.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::qt {
namespace {

bool set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

bool runtime_bus_exists() {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (!dir || !*dir) return false;
    struct stat st {};
    return stat((std::string(dir) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == getuid();
}

std::string machine_id() {
    for (const char* path : {"/var/lib/dbus/machine-id", "/etc/machine-id"}) {
        std::ifstream in(path);
        std::string id;
        if (in >> id && !id.empty()) return id;
    }
    return "";
}

// dbus-launch marks the bus it starts for an X display by owning a
// selection named after the user and the machine.
bool display_has_bus(xcb_connection_t* x) {
    const passwd* pw = getpwuid(getuid());
    const std::string id = machine_id();
    if (!x || !pw || id.empty()) return false;
    const std::string name = std::string("_DBUS_SESSION_BUS_SELECTION_") + pw->pw_name + "_" + id;
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 1, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
    if (!atom) return false;
    bool owned = false;
    if (atom->atom != XCB_ATOM_NONE) {
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(x, xcb_get_selection_owner(x, atom->atom), nullptr);
        owned = owner && owner->owner != XCB_WINDOW_NONE;
        std::free(owner);
    }
    std::free(atom);
    return owned;
}

}  // namespace

void use_no_new_session_bus(xcb_connection_t* x) {
    // An empty address names no bus: taken away, so that no library reads it
    // as anything else.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && !*address)
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (set("DBUS_SESSION_BUS_ADDRESS") || runtime_bus_exists() || display_has_bus(x)) return;
    // An address of no known kind: the library gives up at once, quietly.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace platform::qt
