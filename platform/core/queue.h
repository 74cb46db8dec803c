// The one message queue, shared by the main loop and every nested loop.
#pragma once

#include "platform/wintypes.h"

namespace platform::core {

// Appends a message; modifiers is the shift state that came with a key or
// click (kMod* bits), recorded so GetKeyState answers for that message.
void post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, BYTE modifiers = 0);
void clear_queue();
int queue_length();

}  // namespace platform::core
