// What the window layer holds now, for a long run to check that nothing
// piles up.
#pragma once

namespace platform {

// Windows in the window table: main window, dialogs and their controls.
int window_count();
// Messages waiting in the queue.
int queued_message_count();

}  // namespace platform
