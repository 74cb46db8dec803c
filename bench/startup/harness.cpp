// zidodi as it starts, stopped at the end of its first paint: the same
// start-up, resources, store, shell and Qt backend as the program, with a
// paint-end hook that prints the moment (CLOCK_MONOTONIC, ns) and the
// window's size, and ends the process there.
#include "platform/qt/qt_backend.h"
#include "res/resources.h"
#include "shell/ZIDODI.h"
#include "test_support/driver.h"

#include <QWidget>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

int until_first_paint(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show) {
    platform::test::Driver driver;
    platform::test::set_paint_end_hook([](HWND hwnd) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const QWidget* w = platform::qt::qt_backend() ? platform::qt::qt_backend()->widget(hwnd) : nullptr;
        std::printf("painted %lld %d %d\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                    w ? w->width() : 0, w ? w->height() : 0);
        std::fflush(stdout);
        _exit(0);
    });
    return WinMain(instance, previous, command_line, show);
}

}  // namespace

int main(int argc, char** argv) { return platform_main(argc, argv, zidodi_resources, until_first_paint); }
