// The core's handling of each toolkit event; core_events() hands them out
// as the event sink.
#pragma once

#include "platform/events.h"

namespace platform::core {

void on_key(HWND hwnd, bool down, UINT virtual_key, bool repeat, BYTE modifiers);
void on_mouse_button(HWND hwnd, UINT message, int x, int y, BYTE modifiers);
void on_menu_command(HWND hwnd, WORD id);
void on_dialog_command(HWND dialog, WORD id, HWND control);
void on_edit_changed(HWND control, const std::string& text);
void on_close_request(HWND hwnd);
void on_minimized(HWND hwnd);
void on_restored(HWND hwnd);
void on_moved(HWND hwnd, int x, int y);
void on_paint(HWND hwnd, PaintSurface& surface);

}  // namespace platform::core
