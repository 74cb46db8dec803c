// The window table and the class table: what the core knows of every
// window and class. Handles are numbers that are never reused in a run, so a
// stale handle finds nothing instead of another window.
#pragma once

#include "platform/wintypes.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform::core {

struct WindowClass {
    std::string name;
    UINT style;
    WNDPROC proc;
    HINSTANCE instance;
    HICON icon;
    HCURSOR cursor;
    HBRUSH background;
    std::string menu_name;  // empty: no menu
};

struct Window {
    HWND hwnd;
    std::string class_name;
    WNDPROC proc;
    DWORD style;
    std::string title;      // bytes as given
    HWND parent;            // a control's dialog; a dialog's owner
    int control_id = 0;     // a dialog control's number
    HINSTANCE instance;
    RECT window_rect;       // the outer rectangle, screen pixels
    RECT client_rect;       // the client area, screen pixels
    RECT extents{};         // the frame's widths around what the toolkit draws
    bool visible = false;
    bool enabled = true;
    bool minimized = false;
    bool invalid = false;   // a paint is owed
    bool in_toolkit = false;
    bool destroying = false;
};

// Classes, by name without regard to case.
WindowClass* find_class(std::string_view name);
bool add_class(WindowClass wc);
bool remove_class(std::string_view name, HINSTANCE instance);
void clear_classes();

Window* find_window(HWND hwnd);
HWND add_window(Window window);   // gives the window its handle
void remove_window(HWND hwnd);
std::vector<HWND> all_windows();  // oldest first

bool same_name(std::string_view a, std::string_view b);

}  // namespace platform::core
