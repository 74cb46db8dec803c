// The process start-up around WinMain. It finds out first whether there is
// a display to talk to, because Qt aborts the process when it cannot
// connect; without one the program says so in one line and ends with 1.
#include "counts.h"
#include "display_loss.h"
#include "platform/qt/qt_backend.h"
#include "session_bus.h"

#include <QApplication>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>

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

// The probe's connection is handed back open: an X server with no other
// client resets itself when its last client leaves, and while it does it
// turns Qt's own connection away. It is closed once Qt is connected.
std::optional<std::string> display_problem(xcb_connection_t** probe) {
    if (chosen_platform() != "xcb") return std::nullopt;  // Qt reports its own
    const std::string display = env("DISPLAY");
    if (display.empty()) {
        // In a Wayland session Qt may well choose Wayland by itself; if it
        // cannot start, the handler below still reports it in one line.
        if (env("QT_QPA_PLATFORM").empty() && !env("WAYLAND_DISPLAY").empty()) return std::nullopt;
        return "no display to show the window on (DISPLAY is not set)";
    }
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(c) != 0) {
        xcb_disconnect(c);
        return "cannot connect to the display \"" + display + "\"";
    }
    *probe = c;
    return std::nullopt;
}

std::string g_name;

// While Qt starts, its chatter is held back; if it gives up, one line says
// why and the process ends with 1 instead of aborting.
void start_up_messages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) return;
    // Qt's own words for a platform that would not start suggest reinstalling;
    // the user is better told which display or platform it was.
    std::string why;
    if (message.contains("platform plugin") && !env("QT_QPA_PLATFORM").empty())
        why = "cannot start the window system \"" + env("QT_QPA_PLATFORM") + "\" named in QT_QPA_PLATFORM";
    else if (message.contains("platform plugin") && !env("WAYLAND_DISPLAY").empty())
        why = "cannot connect to the Wayland display \"" + env("WAYLAND_DISPLAY") + "\"";
    else
        why = "cannot start the window system (" + message.section('\n', 0, 0).toStdString() + ")";
    std::fprintf(stderr, "%s: %s\n", g_name.c_str(), why.c_str());
    std::fflush(stderr);
    _exit(1);
}

}  // namespace

int platform_main(int argc, char** argv, const ResourceModule& resources, WinMainProc win_main) {
    g_name = program_name(argc > 0 ? argv[0] : nullptr);
    xcb_connection_t* probe = nullptr;
    if (const auto problem = display_problem(&probe)) {
        std::fprintf(stderr, "%s: %s\n", g_name.c_str(), problem->c_str());
        return 1;
    }
    platform::qt::use_no_new_session_bus(probe);
    const QtMessageHandler previous_handler = qInstallMessageHandler(start_up_messages);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous_handler);
    platform::qt::end_on_lost_display(g_name);
    if (probe) xcb_disconnect(probe);
    QGuiApplication::setDesktopFileName(QString::fromStdString(g_name));
    platform::qt::start_layer_counts();

    const MessageBoxPresenter previous = set_message_box_presenter(platform::qt::show_message_box);
    const int status = platform::qt::run_win_main(resources, win_main);
    platform::qt::print_layer_counts_at_exit();
    set_message_box_presenter(previous);
    return status;
}
