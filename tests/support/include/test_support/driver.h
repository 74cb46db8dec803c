// The window layer as tests see it. A Driver stands in front of the backend
// in use and of the core's event sink: the program runs its own GetMessage
// path, and when it would wait for the toolkit with nothing to do, the
// Driver runs the test's next step instead. On the way it records every
// DrawText a paint makes and can refuse to make windows. Nothing here is in
// the program.
#pragma once

#include "platform/backend.h"
#include "platform/counts.h"
#include "platform/events.h"
#include "platform/user.h"

#include <functional>
#include <string>
#include <vector>

namespace platform::test {

// One DrawText call: what it was asked, and what it drew.
struct DrawTextCall {
    HWND hwnd;
    std::string bytes;   // the text as passed, byte for byte
    RECT rect;
    UINT format;
    bool transparent;
    std::vector<DrawnLine> lines;
    int line_height;
};

// Called when the program waits with its queue empty and the toolkit quiet:
// a test drives the program from here. Empty: the program really waits.
void set_idle_hook(std::function<void()> hook);
// Receives every DrawText a paint makes, beside the real painter.
void set_paint_recorder(std::function<void(const DrawTextCall&)> recorder);
// Called when a window's paint has ended, the window procedure's WM_PAINT done.
void set_paint_end_hook(std::function<void(HWND)> hook);
// While set, the toolkit refuses to make top-level windows and dialogs.
void fail_create_window(bool fail);

class Driver final : public Backend, public EventSink {
public:
    Driver();   // in front of the backend and event sink in use now
    ~Driver() override;
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    bool create_window(const WindowSetup& setup) override;
    void destroy_window(HWND hwnd) override { inner_->destroy_window(hwnd); }
    void show_window(HWND hwnd, int show) override { inner_->show_window(hwnd, show); }
    void set_enabled(HWND hwnd, bool enabled) override { inner_->set_enabled(hwnd, enabled); }
    bool frame_extents(HWND hwnd, RECT* extents) override { return inner_->frame_extents(hwnd, extents); }
    void place_window(HWND hwnd, const RECT& outer, const RECT& frame) override {
        inner_->place_window(hwnd, outer, frame);
    }
    int menu_bar_height(HWND hwnd) override { return inner_->menu_bar_height(hwnd); }
    void enter_menu_bar(HWND hwnd) override { inner_->enter_menu_bar(hwnd); }
    void invalidate(HWND hwnd) override { inner_->invalidate(hwnd); }
    void paint_now(HWND hwnd) override { inner_->paint_now(hwnd); }
    bool create_dialog(const DialogSetup& setup) override;
    void set_control_text(HWND control, const std::string& text) override { inner_->set_control_text(control, text); }
    void focus_control(HWND control) override { inner_->focus_control(control); }
    void set_clipboard_text(const std::string& text) override { inner_->set_clipboard_text(text); }
    DWORD dialog_base_units() override { return inner_->dialog_base_units(); }
    DWORD font_base_units(const std::string& face, int points) override { return inner_->font_base_units(face, points); }
    POINT logical_dpi() override { return inner_->logical_dpi(); }
    void wait_for_events() override;
    bool process_pending() override { return inner_->process_pending(); }
    void wake() override { inner_->wake(); }

    void key(HWND h, bool down, UINT vk, bool repeat, BYTE mods) override { sink_.key(h, down, vk, repeat, mods); }
    void mouse_button(HWND h, UINT m, int x, int y, BYTE mods) override { sink_.mouse_button(h, m, x, y, mods); }
    void menu_command(HWND h, WORD id) override { sink_.menu_command(h, id); }
    void dialog_command(HWND d, WORD id, HWND c) override { sink_.dialog_command(d, id, c); }
    void edit_changed(HWND c, const std::string& text) override { sink_.edit_changed(c, text); }
    void close_request(HWND h) override { sink_.close_request(h); }
    void minimized(HWND h) override { sink_.minimized(h); }
    void restored(HWND h) override { sink_.restored(h); }
    void moved(HWND h, int x, int y) override { sink_.moved(h, x, y); }
    void paint(HWND hwnd, PaintSurface& surface) override;

private:
    Backend* inner_;
    EventSink* previous_sink_;
    EventSink& sink_;
};

// Destroys every window, unregisters every class and empties the queue, so a
// test starts from nothing. Leaves the backend in place.
void reset_windows();

using platform::queued_message_count;
using platform::window_count;

}  // namespace platform::test
