// The backend's events in the core's terms. Input is posted to the queue,
// to be taken by whichever loop runs; a close, a minimise, a restore and a
// paint are sent to the window procedure at once.
#include "core_events.h"
#include "platform/user.h"
#include "queue.h"
#include "window_table.h"

namespace platform {
namespace {

LPARAM key_lparam(bool down, bool repeat, BYTE modifiers) {
    DWORD bits = 1;                            // repeat count
    if (modifiers & kModAlt) bits |= 1u << 29;  // context: Alt held
    if (repeat || !down) bits |= 1u << 30;     // the key was down before
    if (!down) bits |= 1u << 31;               // released
    return static_cast<LPARAM>(bits);
}

}  // namespace

void core::CoreEvents::key(HWND hwnd, bool down, UINT virtual_key, bool repeat, BYTE modifiers) {
    if (!core::find_window(hwnd) || virtual_key == 0 || virtual_key > 0xFF) return;
    // With Alt held (and for Alt itself) a key is a system key, as menus
    // expect; so is F10, the key that enters the menu bar.
    const bool system = (modifiers & kModAlt) || virtual_key == VK_MENU || virtual_key == VK_F10;
    const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    core::post(hwnd, message, static_cast<WPARAM>(virtual_key), key_lparam(down, repeat, modifiers),
               modifiers);
}

void core::CoreEvents::mouse_button(HWND hwnd, UINT message, int x, int y, BYTE modifiers) {
    if (!core::find_window(hwnd)) return;
    WPARAM keys = 0;
    if (modifiers & kModShift) keys |= 0x0004;
    if (modifiers & kModControl) keys |= 0x0008;
    const LPARAM where = static_cast<LPARAM>((static_cast<DWORD>(static_cast<WORD>(y)) << 16) | static_cast<WORD>(x));
    core::post(hwnd, message, keys, where, modifiers);
}

void core::CoreEvents::menu_command(HWND hwnd, WORD id) {
    if (core::find_window(hwnd)) core::post(hwnd, WM_COMMAND, id, 0);
}

void core::CoreEvents::close_request(HWND hwnd) { SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); }

void core::CoreEvents::minimized(HWND hwnd) {
    if (const core::Window* w = core::find_window(hwnd); w && !w->minimized)
        SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void core::CoreEvents::restored(HWND hwnd) {
    if (const core::Window* w = core::find_window(hwnd); w && w->minimized)
        SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
}


namespace {

EventSink* current_sink = nullptr;

EventSink& sink() { return current_sink ? *current_sink : core_events(); }

}  // namespace

EventSink& core_events() {
    static core::CoreEvents events;
    return events;
}

EventSink* set_event_sink(EventSink* next) {
    EventSink* previous = current_sink;
    current_sink = next;
    return previous;
}

void on_key(HWND h, bool down, UINT vk, bool repeat, BYTE mods) { sink().key(h, down, vk, repeat, mods); }
void on_mouse_button(HWND h, UINT m, int x, int y, BYTE mods) { sink().mouse_button(h, m, x, y, mods); }
void on_menu_command(HWND h, WORD id) { sink().menu_command(h, id); }
void on_dialog_command(HWND d, WORD id, HWND c) { sink().dialog_command(d, id, c); }
void on_edit_changed(HWND c, const std::string& text) { sink().edit_changed(c, text); }
void on_close_request(HWND h) { sink().close_request(h); }
void on_minimized(HWND h) { sink().minimized(h); }
void on_restored(HWND h) { sink().restored(h); }
void on_moved(HWND h, int x, int y) { sink().moved(h, x, y); }
void on_paint(HWND h, PaintSurface& s) { sink().paint(h, s); }

}  // namespace platform
