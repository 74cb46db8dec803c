// The zidodi executable: the platform's start-up with the program's
// resources and its WinMain.
#include "platform/user.h"
#include "res/resources.h"
#include "shell/ZIDODI.h"

int main(int argc, char** argv) { return platform_main(argc, argv, zidodi_resources, WinMain); }
