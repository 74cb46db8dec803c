// The core's own handling of the toolkit's events: input is posted to the
// queue; a close, a minimise, a restore, a move and a paint are sent to the
// window procedure at once. Each is defined beside the service it feeds.
#pragma once

#include "platform/events.h"

namespace platform::core {

class CoreEvents final : public EventSink {
public:
    void key(HWND hwnd, bool down, UINT virtual_key, bool repeat, BYTE modifiers) override;
    void mouse_button(HWND hwnd, UINT message, int x, int y, BYTE modifiers) override;
    void menu_command(HWND hwnd, WORD id) override;
    void dialog_command(HWND dialog, WORD id, HWND control) override;
    void edit_changed(HWND control, const std::string& text) override;
    void close_request(HWND hwnd) override;
    void minimized(HWND hwnd) override;
    void restored(HWND hwnd) override;
    void moved(HWND hwnd, int x, int y) override;
    void paint(HWND hwnd, PaintSurface& surface) override;
};

}  // namespace platform::core
