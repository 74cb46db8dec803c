/*
 * Runs a WinMain behind a Driver by handing run_win_main a wrapper with the same signature. The
 * real entry point waits in a static, as the wrapper has no parameter for it, so runs must not
 * nest.
 */
#include "test_support/run_driven.h"

#include "platform/qt/qt_backend.h"
#include "test_support/driver.h"

#include <string>

namespace platform::test {
namespace {

std::string claimed;
WinMainProc driven_main = nullptr;

LRESULT claimed_class_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

int win_main_behind_driver(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show) {
    // Lives on the stack until WinMain returns, then puts the former backend and sink back.
    Driver driver;
    if (!claimed.empty()) {
        WNDCLASS wc{};
        wc.lpfnWndProc = claimed_class_proc;
        wc.hInstance = instance;
        wc.lpszClassName = claimed.c_str();
        RegisterClass(&wc);
    }
    return driven_main(instance, previous, command_line, show);
}

}  // namespace

// Null or an empty name ends the claim.
void claim_class_name(const char* name) { claimed = name ? name : ""; }

int run_driven(const ResourceModule& resources, WinMainProc win_main) {
    driven_main = win_main;
    const int status = qt::run_win_main(resources, win_main_behind_driver);
    driven_main = nullptr;
    return status;
}

}  // namespace platform::test
