// What a window gets when its procedure passes a message on: Close from the
// title bar becomes WM_CLOSE, WM_CLOSE destroys, a window restored from the
// task bar repaints whatever it showed, and F10 (alone) enters the menu bar
// as the system's menu key, so that every window with a menu has it without
// a word in its own procedure.
#include "platform/backend.h"
#include "platform/user.h"
#include "window_table.h"

using namespace platform;

namespace {

LPARAM client_size(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return static_cast<LPARAM>((static_cast<DWORD>(r.bottom) << 16) | static_cast<WORD>(r.right));
}

LRESULT system_command(HWND hwnd, WPARAM command) {
    core::Window* w = core::find_window(hwnd);
    if (!w) return 0;
    switch (command & 0xFFF0) {
    case SC_CLOSE:
        SendMessage(hwnd, WM_CLOSE, 0, 0);
        break;
    case SC_MINIMIZE:
        if (!w->minimized) ShowWindow(hwnd, SW_MINIMIZE);
        SendMessage(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SC_KEYMENU:
        if (backend()) backend()->enter_menu_bar(hwnd);
        break;
    case SC_RESTORE:
        if (w->minimized) ShowWindow(hwnd, SW_RESTORE);
        SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, client_size(hwnd));
        InvalidateRect(hwnd, nullptr, TRUE);
        break;
    default:
        break;
    }
    return 0;
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        return system_command(hwnd, wParam);
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4) SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        else if (wParam == VK_F10 && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0)
            SendMessage(hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return 0;
    }
}
