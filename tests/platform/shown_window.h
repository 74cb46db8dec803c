// A shown top-level window of a class of its own on the backend in use, for
// the tests that drive a window of their own through Qt.
#pragma once

#include "platform/user.h"

#include <gtest/gtest.h>

// Registers class_name with proc for instance and shows a 300 x 200 window
// of it; null when either fails.
inline HWND shown_window(HINSTANCE instance, WNDPROC proc, const char* class_name) {
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.lpszClassName = class_name;
    if (RegisterClass(&wc) == 0) return nullptr;
    HWND hwnd = CreateWindow(class_name, class_name, WS_CAPTION | WS_SYSMENU, 50, 50, 300, 200, nullptr, nullptr,
                             instance, nullptr);
    if (hwnd) ShowWindow(hwnd, SW_SHOWNORMAL);
    return hwnd;
}
