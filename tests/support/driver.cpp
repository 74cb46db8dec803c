/*
 * Passes window requests down to the backend and events up to the sink that was in use before, and
 * steps in at three points: window creation, idle waiting and painting. The hooks sit in one
 * static that belongs to no Driver, so a test can set them before a Driver exists, and they stay
 * set until cleared.
 */
#include "test_support/driver.h"

#include "queue.h"
#include "window_table.h"

#include <cassert>
#include <utility>

namespace platform::test {
namespace {

struct Hooks {
    std::function<void()> idle;
    std::function<void(const DrawTextCall&)> recorder;
    std::function<void(HWND)> paint_end;
    bool refuse_windows = false;
};

Hooks& hooks() {
    static Hooks h;
    return h;
}

// Passes every call to the real painter and notes each DrawText.
class RecordingSurface final : public PaintSurface {
public:
    RecordingSurface(HWND hwnd, PaintSurface& inner) : hwnd_(hwnd), inner_(inner) {}
    int text_width(std::string_view text) override { return inner_.text_width(text); }
    int line_height(bool leading) override { return inner_.line_height(leading); }
    void set_transparent(bool transparent) override { inner_.set_transparent(transparent); }
    void draw_line(const DrawnLine& line) override { inner_.draw_line(line); }
    // The real painter goes first, so the record describes text that has been drawn. The bytes are
    // copied into the record, which may outlive the paint.
    void text_shown(const TextShown& s) override {
        inner_.text_shown(s);
        if (auto& record = hooks().recorder)
            record({hwnd_, std::string(s.bytes), s.box, s.format, s.transparent, s.lines, s.line_height});
    }

private:
    HWND hwnd_;
    PaintSurface& inner_;
};

}  // namespace

void set_idle_hook(std::function<void()> hook) { hooks().idle = std::move(hook); }
void set_paint_recorder(std::function<void(const DrawTextCall&)> r) { hooks().recorder = std::move(r); }
void set_paint_end_hook(std::function<void(HWND)> hook) { hooks().paint_end = std::move(hook); }
void fail_create_window(bool fail) { hooks().refuse_windows = fail; }

// With no sink set before, events go to the core's own. previous_sink_ still keeps the null, so
// the destructor restores exactly what was found. Nested Drivers must therefore end in reverse
// order.
Driver::Driver()
    : inner_(backend()), previous_sink_(set_event_sink(nullptr)), sink_(previous_sink_ ? *previous_sink_ : core_events()) {
    assert(inner_ && "a Driver stands in front of a backend");
    set_backend(this);
    set_event_sink(this);
}

Driver::~Driver() {
    set_event_sink(previous_sink_);
    set_backend(inner_);
}

bool Driver::create_window(const WindowSetup& setup) {
    // A refused request never reaches the backend, so no toolkit window is left half made.
    return !hooks().refuse_windows && inner_->create_window(setup);
}

bool Driver::create_dialog(const DialogSetup& setup) {
    return !hooks().refuse_windows && inner_->create_dialog(setup);
}

// What the program's GetMessage does when its queue is empty: the toolkit's
// pending events first, then the test's step, as if the user acted now.
void Driver::wait_for_events() {
    if (inner_->process_pending()) return;
    if (hooks().idle) {
        // Replacing the hook would otherwise destroy the function object while it is still
        // running.
        const auto step = hooks().idle;  // the step may replace the hook
        step();
        return;
    }
    inner_->wait_for_events();
}

void Driver::paint(HWND hwnd, PaintSurface& surface) {
    RecordingSurface recording(hwnd, surface);
    sink_.paint(hwnd, recording);
    if (auto& end = hooks().paint_end) end(hwnd);
}

void reset_windows() {
    // Windows go before their classes, and the queue is cleared last so that messages posted
    // during the destruction go too.
    for (HWND hwnd : core::all_windows()) DestroyWindow(hwnd);
    core::clear_classes();
    core::clear_queue();
}

}  // namespace platform::test
