// The Qt 6 Widgets backend: the program's windows as Qt widgets, Qt's event
// loop pumped from inside GetMessage, and Qt message boxes.
#pragma once

#include "platform/backend.h"
#include "platform/kernel.h"
#include "platform/user.h"

#include <map>
#include <memory>
#include <vector>

class QWidget;

namespace platform::qt {

class FrameWindow;
class DialogWindow;

class QtBackend final : public Backend {
public:
    QtBackend();
    ~QtBackend() override;

    bool create_window(const WindowSetup& setup) override;
    void destroy_window(HWND hwnd) override;
    void show_window(HWND hwnd, int show) override;
    void set_enabled(HWND hwnd, bool enabled) override;
    void place_window(HWND hwnd, const RECT& outer, const RECT& frame) override;
    bool frame_extents(HWND hwnd, RECT* extents) override;
    int menu_bar_height(HWND hwnd) override;
    void enter_menu_bar(HWND hwnd) override;
    void invalidate(HWND hwnd) override;
    void paint_now(HWND hwnd) override;
    bool create_dialog(const DialogSetup& setup) override;
    void set_control_text(HWND control, const std::string& text) override;
    void focus_control(HWND control) override;
    void set_clipboard_text(const std::string& text) override;
    DWORD dialog_base_units() override;
    DWORD font_base_units(const std::string& face, int point_size) override;
    POINT logical_dpi() override;
    void wait_for_events() override;
    bool process_pending() override;
    void wake() override;

    // The top-level widget of a window, or null.
    QWidget* widget(HWND hwnd) const;

private:
    FrameWindow* frame(HWND hwnd) const;
    DialogWindow* dialog(HWND hwnd) const;
    DialogWindow* dialog_of_control(HWND control) const;
    void bury_dead();

    std::map<HWND, std::unique_ptr<FrameWindow>> windows_;
    std::map<HWND, std::unique_ptr<DialogWindow>> dialogs_;
    // Destroyed windows wait here until the next wait, because a window is
    // often destroyed from inside one of its own event handlers.
    std::vector<std::unique_ptr<QWidget>> dead_;
    Backend* previous_ = nullptr;
};

// The backend installed now, if it is the Qt one.
QtBackend* qt_backend();

// Shows a box as a modal QMessageBox over its owner's window.
int show_message_box(const MessageBoxRequest& request);

// Runs win_main with a fresh instance over resources, on a QtBackend made for
// the call; needs a QApplication. The windows left at the end are destroyed.
int run_win_main(const ResourceModule& resources, WinMainProc win_main);

// Once a process is done with Qt: on Wayland it ends here with status,
// without QApplication's destructor, which can hang there
// (wayland/teardown.cpp says why); elsewhere it returns, and the process
// ends as usual.
void end_before_wayland_teardown(int status);

}  // namespace platform::qt
