// zidodi's own start-up, ended with status 0 once its first paint is done:
// lets a test start the program many times in a row without typing keys.
#include "platform/test_seam.h"
#include "platform/user.h"
#include "res/resources.h"
#include "shell/ZIDODI.h"

#include <unistd.h>

int main(int argc, char** argv) {
    platform::test::set_paint_end_hook([](HWND) { _exit(0); });
    return platform_main(argc, argv, zidodi_resources, WinMain);
}
