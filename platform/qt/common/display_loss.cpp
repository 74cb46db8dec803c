#include "display_loss.h"

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace platform::qt {
namespace {

std::string g_name;
QtMessageHandler g_previous = nullptr;

std::string env(const char* name, const char* otherwise) {
    const char* v = std::getenv(name);
    return v && *v ? v : otherwise;
}

[[noreturn]] void end(const std::string& why) {
    // Qt's event-reading thread and the main thread may both find the loss:
    // one of them says so and ends the process, the other waits for that.
    static std::atomic<bool> ending{false};
    if (ending.exchange(true))
        for (;;) pause();
    std::fprintf(stderr, "%s: %s\n", g_name.c_str(), why.c_str());
    std::fflush(stderr);
    _exit(1);
}

// While Qt starts, its chatter is held back; if it gives up, one line says
// why. Qt's own words for a platform that would not start suggest
// reinstalling; the user is better told which display or platform it was.
void start_up_messages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) return;
    const std::string named = env("QT_QPA_PLATFORM", "");
    const std::string wayland = env("WAYLAND_DISPLAY", "");
    if (message.contains("platform plugin") && !named.empty())
        end("cannot start the window system \"" + named + "\" named in QT_QPA_PLATFORM");
    if (message.contains("platform plugin") && !wayland.empty())
        end("cannot connect to the Wayland display \"" + wayland + "\"");
    end("cannot start the window system (" + message.section('\n', 0, 0).toStdString() + ")");
}

// Qt's xcb platform warns in these words and then exits; its Wayland
// platform stops the process with a fatal message, which would abort.
void running_messages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith("The X11 connection broke"))
        end("lost the connection to the display \"" + env("DISPLAY", "") + "\"");
    if (message.startsWith("The Wayland connection broke") ||
        message.startsWith("The Wayland connection experienced a fatal error"))
        end("lost the connection to the Wayland display \"" + env("WAYLAND_DISPLAY", "wayland-0") + "\"");
    if (type == QtFatalMsg) end("the window system failed (" + message.section('\n', 0, 0).toStdString() + ")");
    if (g_previous) {
        g_previous(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
    }
}

}  // namespace

void hold_start_up_messages(const std::string& name) {
    g_name = name;
    g_previous = qInstallMessageHandler(start_up_messages);
}

void end_on_lost_display() { qInstallMessageHandler(running_messages); }

}  // namespace platform::qt
