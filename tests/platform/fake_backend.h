// A backend without a toolkit, for the core's own tests: it remembers what
// it was asked and, when the core waits, runs the next scripted "event".
#pragma once

#include "platform/backend.h"
#include "test_support/driver.h"
#include "platform/user.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class FakeBackend final : public platform::Backend {
public:
    FakeBackend() { previous_ = platform::set_backend(this); }
    ~FakeBackend() override {
        platform::test::reset_windows();
        platform::set_backend(previous_);
    }

    bool create_window(const platform::WindowSetup& s) override {
        created.push_back(s);
        return !refuse_windows;
    }
    void destroy_window(HWND) override { ++destroyed; }
    void show_window(HWND, int show) override { shows.push_back(show); }
    void set_enabled(HWND, bool) override {}
    void place_window(HWND, const RECT& outer, const RECT& r) override {
        placed_outer.push_back(outer);
        placed.push_back(r);
    }
    bool frame_extents(HWND, RECT* extents) override {
        if (wm_frame) *extents = *wm_frame;
        return wm_frame.has_value();
    }
    int menu_bar_height(HWND) override { return menu_height; }
    void enter_menu_bar(HWND hwnd) override { menus_entered.push_back(hwnd); }
    void invalidate(HWND) override { ++invalidations; }
    void paint_now(HWND) override { ++paints_now; }
    bool create_dialog(const platform::DialogSetup& s) override {
        dialogs.push_back(s);
        return !refuse_windows;
    }
    void set_control_text(HWND control, const std::string& text) override { texts.emplace_back(control, text); }
    void focus_control(HWND control) override { focused.push_back(control); }
    void set_clipboard_text(const std::string& text) override { clipboard.push_back(text); }
    DWORD dialog_base_units() override { return (DWORD{16} << 16) | 8; }
    DWORD font_base_units(const std::string& face, int points) override {
        fonts.emplace_back(face, points);
        return font_units;
    }
    POINT logical_dpi() override { return {96, 96}; }

    // Each wait stands for one toolkit event: the next one scripted.
    void wait_for_events() override {
        ++waits;
        if (events.empty()) {
            PostQuitMessage(-99);  // the script ran dry: end the loop visibly
            return;
        }
        auto next = std::move(events.front());
        events.pop_front();
        next();
    }
    bool process_pending() override {
        ++polls;
        return false;
    }
    void wake() override { ++wakes; }

    std::vector<platform::WindowSetup> created;
    std::vector<platform::DialogSetup> dialogs;
    std::vector<std::pair<HWND, std::string>> texts;
    std::vector<HWND> focused;
    std::vector<HWND> menus_entered;
    std::vector<std::string> clipboard;   // each text put on the clipboard
    std::vector<std::pair<std::string, int>> fonts;
    DWORD font_units = (DWORD{13} << 16) | 6;   // a dialog font of 6 x 13
    std::vector<int> shows;
    std::vector<RECT> placed;
    std::vector<RECT> placed_outer;
    std::optional<RECT> wm_frame;   // the window manager's frame, once it has framed a window
    std::deque<std::function<void()>> events;
    int destroyed = 0, invalidations = 0, paints_now = 0, waits = 0, polls = 0, wakes = 0;
    int menu_height = 20;
    bool refuse_windows = false;

private:
    platform::Backend* previous_ = nullptr;
};
