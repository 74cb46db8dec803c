// A program's WinMain run on the Qt backend with a Driver in front of it, as
// the program itself starts it but for the Driver.
#pragma once

#include "platform/user.h"
#include "test_support/driver.h"

namespace platform::test {

// While set, a window class of this name is already registered for the
// program's instance when its WinMain starts, so registering its own fails.
void claim_class_name(const char* name);

// Needs a QApplication. Returns what win_main returns.
int run_driven(const ResourceModule& resources, WinMainProc win_main);

}  // namespace platform::test
