// Posted messages wait here in order of arrival. GetMessage takes from the
// head; when nothing matches it lets the toolkit run until something is
// posted, so an idle program sleeps in the toolkit's wait.
#include "queue.h"

#include "platform/backend.h"
#include "platform/counts.h"
#include "platform/modifiers.h"
#include "platform/user.h"
#include "window_table.h"

#include <array>
#include <deque>

namespace platform::core {
namespace {

// Keeps one queue for all windows, and a table of keys that follows the messages taken from it
// rather than the keyboard itself. GetMessage takes the first message that passes its filter and
// updates the table from it; TranslateMessage reads the table, so it should be called before the
// next message is taken, and posts the character as a further message. DispatchMessage then calls
// the window's procedure.
struct Queued {
    MSG msg;
    BYTE modifiers;
};

std::deque<Queued>& queue() {
    static std::deque<Queued> q;
    return q;
}

// A counter, not a clock: it orders messages but measures no time.
DWORD message_time = 0;

// Key state as of the last key message taken from the queue.
std::array<bool, 256> key_down{};

bool matches(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
    // A quit passes every filter, so a loop waiting on one window or one range of messages still
    // ends. It may thereby overtake earlier messages that the filter holds back.
    if (m.message == WM_QUIT) return true;
    if (hwnd && m.hwnd != hwnd) return false;
    if (lo == 0 && hi == 0) return true;
    return m.message >= lo && m.message <= hi;
}

bool is_key_message(UINT message) {
    return message >= WM_KEYDOWN && message <= WM_SYSKEYUP;
}

// The modifiers go in first and the message's own key second, so the key wins: Shift going down
// counts as held even if its modifier bits do not show it yet.
void note_key_state(const Queued& q) {
    key_down[VK_SHIFT] = q.modifiers & kModShift;
    key_down[VK_CONTROL] = q.modifiers & kModControl;
    key_down[VK_MENU] = q.modifiers & kModAlt;
    // WM_CHAR lies inside the key range, but its wParam is a character: 'a' is 0x61, which as a
    // key code is a number pad key, and would be marked released.
    if (is_key_message(q.msg.message) && q.msg.message != WM_CHAR) {
        const bool down = q.msg.message == WM_KEYDOWN || q.msg.message == WM_SYSKEYDOWN;
        key_down[q.msg.wParam & 0xFF] = down;
    }
}

bool take(MSG* out, HWND hwnd, UINT lo, UINT hi) {
    auto& q = queue();
    for (auto it = q.begin(); it != q.end(); ++it) {
        if (!matches(it->msg, hwnd, lo, hi)) continue;
        *out = it->msg;
        if (is_key_message(it->msg.message) || (it->msg.message >= WM_MOUSEMOVE && it->msg.message <= WM_RBUTTONUP))
            note_key_state(*it);
        // Erasing invalidates the iterator, so the message is copied and its key state noted
        // first.
        q.erase(it);
        return true;
    }
    return false;
}

}  // namespace

void post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, BYTE modifiers) {
    queue().push_back({MSG{hwnd, message, wParam, lParam, ++message_time, {0, 0}}, modifiers});
    // Ends the toolkit's wait, so that GetMessage looks at the queue again.
    if (Backend* b = backend()) b->wake();
}

void clear_queue() {
    queue().clear();
    key_down.fill(false);
}

int queue_length() { return static_cast<int>(queue().size()); }

}  // namespace platform::core

namespace platform {

int queued_message_count() { return core::queue_length(); }

}  // namespace platform

using namespace platform;

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max) {
    for (;;) {
        if (core::take(msg, hwnd, filter_min, filter_max)) return msg->message != WM_QUIT;
        Backend* b = backend();
        if (!b) {
            // Without a toolkit nothing can ever arrive: end the loop.
            *msg = MSG{nullptr, WM_QUIT, 0, 0, 0, {0, 0}};
            return FALSE;
        }
        b->wait_for_events();
    }
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null window is accepted; such a message reaches GetMessage, but DispatchMessage drops it.
    if (hwnd && !core::find_window(hwnd)) return FALSE;
    core::post(hwnd, message, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int exit_code) {
    core::post(nullptr, WM_QUIT, static_cast<WPARAM>(exit_code), 0);
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg || !msg->hwnd) return 0;
    const core::Window* w = core::find_window(msg->hwnd);
    // The window may have been destroyed while its message was waiting.
    if (!w || !w->proc) return 0;
    return w->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    const UINT vk = msg->wParam;
    const bool shift = core::key_down[VK_SHIFT];
    int ch = 0;
    // Letter key codes are the capitals, so 0x41 gives 'A' with Shift and 0x61, 'a', without. Keys
    // with no character here post nothing.
    if (vk >= 'A' && vk <= 'Z') ch = shift ? static_cast<int>(vk) : static_cast<int>(vk - 'A' + 'a');
    else if ((vk >= '0' && vk <= '9') || vk == VK_SPACE || vk == VK_RETURN || vk == VK_ESCAPE ||
             vk == VK_TAB || vk == VK_BACK)
        ch = static_cast<int>(vk);
    if (!ch) return FALSE;
    const UINT message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    BYTE mods = (shift ? kModShift : 0) | (core::key_down[VK_CONTROL] ? kModControl : 0) |
                (core::key_down[VK_MENU] ? kModAlt : 0);
    core::post(msg->hwnd, message, static_cast<WPARAM>(ch), msg->lParam, mods);
    return TRUE;
}

short GetKeyState(int virtual_key) {
    if (virtual_key < 0 || virtual_key > 255) return 0;
    // Only the high bit is used, which makes the result negative while the key is down.
    return core::key_down[static_cast<std::size_t>(virtual_key)] ? static_cast<short>(0x8000) : 0;
}
