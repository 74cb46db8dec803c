// The process start-up around WinMain. It finds out first whether there is
// a display to talk to, because Qt aborts the process when it cannot
// connect; without one the program says so in one line and ends with 1.
#include "layer_counts.h"
#include "display_loss.h"
#include "platform/qt/qt_backend.h"
#include "session_bus.h"

#include <QApplication>

#include <xcb/xcb.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

namespace {

std::string program_name(const char* argv0) {
    if (!argv0 || !*argv0) return "zidodi";
    const char* slash = std::strrchr(argv0, '/');
    return slash ? slash + 1 : argv0;
}

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Qt's own choice of platform: the first of QT_QPA_PLATFORM's entries, or
// the X server.
std::string chosen_platform() {
    std::string p = env("QT_QPA_PLATFORM");
    p = p.substr(0, p.find_first_of(";:"));
    return p.empty() ? "xcb" : p;
}

// Whether the display is a local X server whose socket is there.
bool local_server_socket(const std::string& display) {
    char* host = nullptr;
    int number = 0;
    if (xcb_parse_display(display.c_str(), &host, &number, nullptr) == 0) return false;
    const bool local = !host || !*host || std::strcmp(host, "unix") == 0;
    std::free(host);
    struct stat st{};
    return local && stat(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// An X server with no other client resets itself when its last client
// leaves, and while it does it turns connections away: the probe's too,
// so a local server whose socket is there is asked again, for up to five
// seconds. The probe's connection is handed back open, as while it is open
// the server does not reset and Qt's own connection is not turned away. It
// is closed once Qt is connected.
xcb_connection_t* connect_probe(const std::string& display) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    while (xcb_connection_has_error(c) != 0 && std::chrono::steady_clock::now() < give_up &&
           local_server_socket(display)) {
        xcb_disconnect(c);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        c = xcb_connect(display.c_str(), nullptr);
    }
    return c;
}

std::optional<std::string> display_problem(xcb_connection_t** probe) {
    if (chosen_platform() != "xcb") return std::nullopt;  // Qt reports its own
    const std::string display = env("DISPLAY");
    if (display.empty()) {
        // In a Wayland session Qt may well choose Wayland by itself; if it
        // cannot start, the handler below still reports it in one line.
        if (env("QT_QPA_PLATFORM").empty() && !env("WAYLAND_DISPLAY").empty()) return std::nullopt;
        return "no display to show the window on (DISPLAY is not set)";
    }
    xcb_connection_t* c = connect_probe(display);
    if (xcb_connection_has_error(c) != 0) {
        xcb_disconnect(c);
        return "cannot connect to the display \"" + display + "\"";
    }
    *probe = c;
    return std::nullopt;
}

// The program draws in software, and on Wayland its own title bars where the
// compositor leaves them to it. Qt's Wayland client would load its EGL
// buffer integration (Mesa, and LLVM with it) only to learn whether it may
// draw title bars of its own; told that it may not, it never loads it.
// What the user set stays.
void draw_in_software() { setenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1", 0); }

}  // namespace

int platform_main(int argc, char** argv, const ResourceModule& resources, WinMainProc win_main) {
    const std::string name = program_name(argc > 0 ? argv[0] : nullptr);
    xcb_connection_t* probe = nullptr;
    if (const auto problem = display_problem(&probe)) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), problem->c_str());
        return 1;
    }
    platform::qt::use_no_new_session_bus(probe);
    platform::qt::hold_start_up_messages(name);
    // Qt's own accessibility bridge speaks for the program. A platform
    // theme that brings GTK in (GNOME's) would have GTK's bridge register
    // the process a second time, an empty twin in the reader's list of
    // programs; only GTK's bridge reads this.
    setenv("NO_AT_BRIDGE", "1", 1);
    draw_in_software();
    QApplication app(argc, argv);
    platform::qt::end_on_lost_display();
    if (probe) xcb_disconnect(probe);
    QGuiApplication::setDesktopFileName(QString::fromStdString(name));
    platform::qt::start_layer_counts();

    const MessageBoxPresenter previous = set_message_box_presenter(platform::qt::show_message_box);
    const int status = platform::qt::run_win_main(resources, win_main);
    platform::qt::print_layer_counts_at_exit();
    set_message_box_presenter(previous);
    platform::qt::end_before_wayland_teardown(status);
    return status;
}
