// The paint context: BeginPaint hands out a device context over the
// toolkit's painter for the paint in progress. Outside a paint it is a
// context that draws nothing, so a stray call cannot touch a dead painter.
#include "core_events.h"
#include "platform/backend.h"
#include "platform/display_text.h"
#include "platform/user.h"
#include "platform/text_layout.h"
#include "window_table.h"

#include <cstring>

using namespace platform;

namespace {

// Lends the toolkit's painter to a window procedure for the length of one WM_PAINT.
// CoreEvents::paint makes a context on its own stack current and sends the message; BeginPaint
// returns that context's address as the HDC, and SetBkMode and DrawText turn the HDC back into it
// through context_of. The HDC must not be kept after the procedure returns, as the context ends
// with the send.
struct PaintContext {
    HWND hwnd;
    PaintSurface* surface;  // null: draws nothing
    bool transparent = false;
};

PaintContext* current = nullptr;
PaintContext idle_context{nullptr, nullptr};

// The handle is compared by address before anything is read through it. During a nested paint the
// outer paint's handle gives null until the inner one ends.
PaintContext* context_of(HDC hdc) {
    auto* ctx = reinterpret_cast<PaintContext*>(hdc);
    return ctx && (ctx == current || ctx == &idle_context) ? ctx : nullptr;
}

}  // namespace

void platform::core::CoreEvents::paint(HWND hwnd, PaintSurface& surface) {
    core::Window* w = core::find_window(hwnd);
    if (!w) return;
    w->invalid = false;
    PaintContext ctx{hwnd, &surface};
    // Paints can nest when a procedure causes another one, so the outer context is put back
    // afterwards.
    PaintContext* outer = current;
    current = &ctx;
    SendMessage(hwnd, WM_PAINT, 0, 0);
    current = outer;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    // Asking for a window other than the one being painted gets the idle context, so its drawing
    // cannot land on the wrong surface.
    PaintContext* ctx = current && current->hwnd == hwnd ? current : &idle_context;
    if (core::Window* w = core::find_window(hwnd)) w->invalid = false;
    if (ps) {
        ps->hdc = reinterpret_cast<HDC>(ctx);
        ps->fErase = TRUE;
        GetClientRect(hwnd, &ps->rcPaint);
    }
    return reinterpret_cast<HDC>(ctx);
}

// Nothing to release: the context belongs to CoreEvents::paint, which retires it.
void EndPaint(HWND /*hwnd*/, const PAINTSTRUCT* /*ps*/) {}

int SetBkMode(HDC hdc, int mode) {
    PaintContext* ctx = context_of(hdc);
    if (!ctx) return 0;
    const int previous = ctx->transparent ? TRANSPARENT : OPAQUE;
    ctx->transparent = mode == TRANSPARENT;
    if (ctx->surface) ctx->surface->set_transparent(ctx->transparent);
    return previous;
}

int GetDeviceCaps(HDC /*hdc*/, int index) {
    Backend* b = backend();
    const POINT dpi = b ? b->logical_dpi() : POINT{96, 96};
    if (index == LOGPIXELSX) return dpi.x;
    if (index == LOGPIXELSY) return dpi.y;
    return 0;
}

void SetRect(RECT* rect, int left, int top, int right, int bottom) {
    if (rect) *rect = RECT{left, top, right, bottom};
}

int DrawText(HDC hdc, LPCSTR text, int length, RECT* rect, UINT format) {
    PaintContext* ctx = context_of(hdc);
    if (!ctx || !text || !rect) return 0;
    const std::size_t n = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
    const std::string_view bytes(text, n);
    const std::string shown = display_text(bytes);

    // Without a surface the text is still laid out, at 8 units a byte and 16 a line, so the caller
    // gets a height: three lines return 48.
    PaintSurface* s = ctx->surface;
    const bool leading = format & DT_EXTERNALLEADING;
    const int line_height = s ? s->line_height(leading) : 16;
    const core::TextWidth width = [s](std::string_view t) {
        return s ? s->text_width(t) : static_cast<int>(t.size()) * 8;
    };
    const auto lines = core::lay_out_text(shown, *rect, format, width, line_height);
    if (s) {
        for (const auto& line : lines) s->draw_line(line);
        s->text_shown({bytes, shown, *rect, format, ctx->transparent, line_height, lines});
    }
    return static_cast<int>(lines.size()) * line_height;
}
