// The process start-up around WinMain. It finds out first whether there is
// a display to talk to, because Qt aborts the process when it cannot
// connect; without one the program says so in one line and ends with 1.
#include "layer_counts.h"
#include "display_loss.h"
#include "platform/qt/qt_backend.h"
#include "session_bus.h"
#include "x11/x_start.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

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

std::optional<std::string> display_problem(xcb_connection_t** probe) {
    if (chosen_platform() != "xcb") return std::nullopt;  // Qt reports its own
    const std::string display = env("DISPLAY");
    if (display.empty()) {
        // In a Wayland session Qt may well choose Wayland by itself; if it
        // cannot start, the handler below still reports it in one line.
        if (env("QT_QPA_PLATFORM").empty() && !env("WAYLAND_DISPLAY").empty()) return std::nullopt;
        return "no display to show the window on (DISPLAY is not set)";
    }
    *probe = platform::qt::open_x_probe(display);
    if (!*probe) return "cannot connect to the display \"" + display + "\"";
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
    platform::qt::close_x_probe(probe);
    QGuiApplication::setDesktopFileName(QString::fromStdString(name));
    platform::qt::start_layer_counts();

    const MessageBoxPresenter previous = set_message_box_presenter(platform::qt::show_message_box);
    const int status = platform::qt::run_win_main(resources, win_main);
    platform::qt::print_layer_counts_at_exit();
    set_message_box_presenter(previous);
    platform::qt::end_before_wayland_teardown(status);
    return status;
}
