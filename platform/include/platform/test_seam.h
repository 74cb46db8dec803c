// Hooks for tests and the start-up benchmark. The program itself never sets
// any of them.
#pragma once

#include "platform/wintypes.h"

#include <functional>
#include <string>
#include <vector>

namespace platform::test {

// Fault switches: while set, RegisterClass / CreateWindow fail as if the
// system had refused.
void fail_register_class(bool fail);
void fail_create_window(bool fail);

// One line DrawText put on the screen, in client pixels, as shown (UTF-8).
struct DrawnLine {
    int x;
    int y;
    std::string text;
};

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

// Receives every DrawText call beside the real painter. Empty: none.
void set_paint_recorder(std::function<void(const DrawTextCall&)> recorder);

// Called when a window's paint has ended, the window procedure's WM_PAINT
// done: the start-up benchmark stops its clock here. Empty: none.
void set_paint_end_hook(std::function<void(HWND)> hook);

// Called by GetMessage when the queue is empty and the toolkit has nothing
// pending, before it would block: a test drives the program from here.
void set_idle_hook(std::function<void()> hook);

// Destroys every window, unregisters every class and empties the queue, so a
// test starts from nothing. Leaves the backend in place.
void reset_windows();

// How many messages wait in the queue.
int queued_message_count();

// How many windows (main window, dialogs, their controls) the window table holds.
int window_count();

}  // namespace platform::test
