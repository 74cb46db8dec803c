// zidodi's own start-up, ended with status 0 once its first paint is done:
// lets a test start the program many times in a row without typing keys.
#include "platform/user.h"
#include "res/resources.h"
#include "shell/ZIDODI.h"
#include "test_support/driver.h"

#include <unistd.h>

namespace {

int until_first_paint(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show) {
    platform::test::Driver driver;
    platform::test::set_paint_end_hook([](HWND) { _exit(0); });
    return WinMain(instance, previous, command_line, show);
}

}  // namespace

int main(int argc, char** argv) { return platform_main(argc, argv, zidodi_resources, until_first_paint); }
