// The test seam's switches and the reset to an empty window system.
#include "platform/test_seam.h"

#include "platform/user.h"
#include "queue.h"
#include "test_state.h"
#include "window_table.h"

namespace platform::core {

// Holds the test switches and callbacks in function-local statics, made on first use and so
// independent of initialisation order across files. The accessors return references, through which
// the setters below write.
Faults& faults() {
    static Faults f;
    return f;
}

std::function<void(const test::DrawTextCall&)>& paint_recorder() {
    static std::function<void(const test::DrawTextCall&)> recorder;
    return recorder;
}

std::function<void(HWND)>& paint_end_hook() {
    static std::function<void(HWND)> hook;
    return hook;
}

}  // namespace platform::core

namespace platform::test {

void fail_register_class(bool fail) { core::faults().register_class = fail; }
void fail_create_window(bool fail) { core::faults().create_window = fail; }

// Replaces the earlier recorder; an empty function removes it.
void set_paint_recorder(std::function<void(const DrawTextCall&)> recorder) {
    core::paint_recorder() = std::move(recorder);
}

void set_paint_end_hook(std::function<void(HWND)> hook) { core::paint_end_hook() = std::move(hook); }

int window_count() { return static_cast<int>(core::all_windows().size()); }

// The queue is cleared last, so messages posted while windows are being destroyed go too. Fault
// switches and callbacks keep their values, so a test must reset those itself.
void reset_windows() {
    for (HWND hwnd : core::all_windows()) DestroyWindow(hwnd);
    core::clear_classes();
    core::clear_queue();
}

}  // namespace platform::test
