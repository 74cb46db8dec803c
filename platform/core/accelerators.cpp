// Keys become commands only here, in the loop that asks for it: the shift
// state must match the entry exactly, so F2 with Shift is not F2 and Esc
// without Shift is not Shift+Esc.
#include "platform/user.h"

namespace {

bool held(int vk) { return GetKeyState(vk) < 0; }

bool entry_matches(const AccelEntry& e, WPARAM key) {
    if (!(e.flags & FVIRTKEY) || e.key != key) return false;
    return held(VK_SHIFT) == bool(e.flags & FSHIFT) && held(VK_CONTROL) == bool(e.flags & FCONTROL) &&
           held(VK_MENU) == bool(e.flags & FALT);
}

}  // namespace

int TranslateAccelerator(HWND hwnd, HACCEL accel, MSG* msg) {
    if (!hwnd || !accel || !msg) return 0;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return 0;
    if (!IsWindow(hwnd) || !IsWindowEnabled(hwnd)) return 0;
    const auto* table = reinterpret_cast<const AccelTable*>(accel);
    for (const AccelEntry& e : table->entries) {
        if (!entry_matches(e, msg->wParam)) continue;
        // The high word of lParam says the command came from a key.
        SendMessage(hwnd, WM_COMMAND, e.command, LPARAM{1} << 16);
        return 1;
    }
    return 0;
}
