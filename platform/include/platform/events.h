// What the toolkit reports, in the core's terms. A backend calls the on_*
// entry points; they go to the event sink in use, which is the core's own
// handling unless something stands in front of it.
#pragma once

#include "platform/modifiers.h"
#include "platform/wintypes.h"

#include <string>

namespace platform {

class PaintSurface;

class EventSink {
public:
    virtual ~EventSink() = default;
    // Posted: key and mouse input, menu choices.
    virtual void key(HWND hwnd, bool down, UINT virtual_key, bool repeat, BYTE modifiers) = 0;
    virtual void mouse_button(HWND hwnd, UINT message, int x, int y, BYTE modifiers) = 0;
    virtual void menu_command(HWND hwnd, WORD id) = 0;
    // A dialog control was used: a button clicked (id is its number), or Esc
    // and Enter pressed in the dialog (IDCANCEL, IDOK; control 0).
    virtual void dialog_command(HWND dialog, WORD id, HWND control) = 0;
    // The user changed an edit field's text (UTF-8): the core keeps it as
    // bytes and tells the dialog.
    virtual void edit_changed(HWND control, const std::string& text) = 0;
    // Sent: the toolkit needs these answered now.
    virtual void close_request(HWND hwnd) = 0;
    virtual void minimized(HWND hwnd) = 0;
    virtual void restored(HWND hwnd) = 0;
    // The window system moved the window (the user or the window manager
    // did): x, y is where the toolkit's frame now stands on the screen.
    virtual void moved(HWND hwnd, int x, int y) = 0;
    virtual void paint(HWND hwnd, PaintSurface& surface) = 0;
};

// The core's own handling of every event.
EventSink& core_events();
// Where the entry points below deliver; null puts the core back. Returns
// the previous sink.
EventSink* set_event_sink(EventSink* sink);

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

}  // namespace platform
