// What the layer holds, for a long run to check that nothing piles up:
// windows in the window table, messages queued, Qt widgets and top-level
// widgets, Qt timers, key presses seen, and the bytes malloc has handed out
// and not had back. Off unless the environment
// names ZIDODI_COUNTS; then SIGUSR1 prints one line on standard error while
// the program runs, and one more is printed when WinMain has returned.
// Without it SIGUSR1 is ignored.
#pragma once

namespace platform::qt {

// Call once the QApplication exists; without ZIDODI_COUNTS it only has
// SIGUSR1 ignored.
void start_layer_counts();
// The last line, after WinMain; nothing without ZIDODI_COUNTS.
void print_layer_counts_at_exit();

}  // namespace platform::qt
