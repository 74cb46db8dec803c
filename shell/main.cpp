// The zidodi executable: the platform's start-up with the program's
// resources and its WinMain. --help and --version answer on the terminal
// without opening a window; any other argument is ignored, as the window
// program takes none.
#include "platform/kernel.h"
#include "platform/user.h"
#include "res/resources.h"
#include "shell/ZIDODI.h"
#include "zidodi_version.h"

#include <cstdio>
#include <string_view>

namespace {

constexpr const char* kHelp =
    "usage: zidodi\n"
    "Shows one quote at a time from the collection zidodi.txt in a small window (KIRVA).\n"
    "\n"
    "  F2         see another quote\n"
    "  F3         search for the next quote containing a key word\n"
    "  F1         about KIRVA\n"
    "  Shift+Esc  close\n"
    "  Ctrl+C, Ctrl+Insert\n"
    "             copy the quote to the clipboard\n"
    "\n"
    "zidodi.txt is looked for, in order, in:\n";

constexpr const char* kHelpEnd = "zidodi-quotes check tests a collection; man 6 zidodi tells more.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        const std::string_view arg = argv[1];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            for (const SearchPlace& place : search_places()) std::printf("  %s\n", place.name);
            std::fputs(kHelpEnd, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::fputs("zidodi " ZIDODI_VERSION "\n" ZIDODI_LICENSE_NOTICE, stdout);
            return 0;
        }
    }
    return platform_main(argc, argv, zidodi_resources, WinMain);
}
