#include "platform/qt/qt_backend.h"

#include <QGuiApplication>

#include <cstdio>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace platform::qt {

// Qt's Wayland client (6.4 at least) reads the connection on a thread that the main
// thread hands each read to. When that thread is told to quit before it has
// taken the read just handed to it, which a busy machine makes likely, it
// leaves it open, and Qt's thread for the frame answers then waits for it
// for ever: the program would hang in QApplication's destructor. Nothing is
// left to do there that outlives the process, so on Wayland the process
// ends without it; the leak check the sanitizers run at exit still runs.
void end_before_wayland_teardown(int status) {
    if (QGuiApplication::platformName() != QLatin1String("wayland")) return;
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
    _exit(status);
}

}  // namespace platform::qt
