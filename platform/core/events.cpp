// The backend's events in the core's terms. Input is posted to the queue,
// to be taken by whichever loop runs; a close, a minimise, a restore and a
// paint are sent to the window procedure at once.
#include "platform/backend.h"
#include "platform/user.h"
#include "queue.h"
#include "window_table.h"

namespace platform {
namespace {

Backend* current_backend = nullptr;

LPARAM key_lparam(bool down, bool repeat, BYTE modifiers) {
    DWORD bits = 1;                            // repeat count
    if (modifiers & kModAlt) bits |= 1u << 29;  // context: Alt held
    if (repeat || !down) bits |= 1u << 30;     // the key was down before
    if (!down) bits |= 1u << 31;               // released
    return static_cast<LPARAM>(bits);
}

}  // namespace

Backend* set_backend(Backend* next) {
    Backend* previous = current_backend;
    current_backend = next;
    return previous;
}

Backend* backend() { return current_backend; }

void on_key(HWND hwnd, bool down, UINT virtual_key, bool repeat, BYTE modifiers) {
    if (!core::find_window(hwnd) || virtual_key == 0 || virtual_key > 0xFF) return;
    // With Alt held (and for Alt itself) a key is a system key, as menus expect.
    const bool system = (modifiers & kModAlt) || virtual_key == VK_MENU;
    const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    core::post(hwnd, message, static_cast<WPARAM>(virtual_key), key_lparam(down, repeat, modifiers),
               modifiers);
}

void on_mouse_button(HWND hwnd, UINT message, int x, int y, BYTE modifiers) {
    if (!core::find_window(hwnd)) return;
    WPARAM keys = 0;
    if (modifiers & kModShift) keys |= 0x0004;
    if (modifiers & kModControl) keys |= 0x0008;
    const LPARAM where = static_cast<LPARAM>((static_cast<DWORD>(static_cast<WORD>(y)) << 16) | static_cast<WORD>(x));
    core::post(hwnd, message, keys, where, modifiers);
}

void on_menu_command(HWND hwnd, WORD id) {
    if (core::find_window(hwnd)) core::post(hwnd, WM_COMMAND, id, 0);
}

void on_close_request(HWND hwnd) { SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); }

void on_minimized(HWND hwnd) {
    if (const core::Window* w = core::find_window(hwnd); w && !w->minimized)
        SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void on_restored(HWND hwnd) {
    if (const core::Window* w = core::find_window(hwnd); w && w->minimized)
        SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
}

}  // namespace platform
