// With no session bus the D-Bus library starts one by itself (dbus-launch,
// then a dbus-daemon that stays after we exit and a file under ~/.dbus).
// Such a bus is new and empty: no screen reader or accessibility registry
// is on it, so it would serve nobody. A desktop starts its bus at login and
// names it in DBUS_SESSION_BUS_ADDRESS or $XDG_RUNTIME_DIR/bus; a bus that
// another program already started on this X display is found and shared.
#include "session_bus.h"
#include "x11/x_start.h"

#include <cstdlib>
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

}  // namespace

void use_no_new_session_bus(xcb_connection_t* x) {
    // An empty address names no bus: taken away, so that no library reads it
    // as anything else.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && !*address)
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (set("DBUS_SESSION_BUS_ADDRESS") || runtime_bus_exists() || x_display_has_bus(x)) return;
    // An address of no known kind: the library gives up at once, quietly.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace platform::qt
