// Top-level windows: the core keeps each window's rectangle and state and
// asks the backend to show it. The outer rectangle is the one the program
// asked for; the toolkit draws it less the frame this layer assumes.
#include "metrics.h"
#include "core_events.h"
#include "platform/backend.h"
#include "platform/display_text.h"
#include "platform/user.h"
#include "resource_lookup.h"
#include "window_table.h"

#include <cstdint>

using namespace platform;
using namespace platform::core;

namespace {

// Each half is cut to 16 bits before joining; without that, a negative low value would sign-extend
// over the high half. (-8, 30) becomes 0x001EFFF8.
LPARAM make_lparam(int low, int high) {
    return static_cast<LPARAM>((static_cast<DWORD>(static_cast<WORD>(high)) << 16) | static_cast<WORD>(low));
}

// What the toolkit draws: the outer rectangle less the window's frame.
RECT toolkit_frame(const RECT& outer, const RECT& extents) {
    return RECT{outer.left + extents.left, outer.top + extents.top, outer.right - extents.right,
                outer.bottom - extents.bottom};
}

// Needs w.extents already set. The client area is the toolkit's frame less the menu bar, and its
// size never goes below zero: outer (0, 0, 100, 30) with extents 4, 24, 4, 4 and a 20-pixel menu
// gives top 44 and bottom 26, so bottom is raised to 44.
void place(Window& w, const RECT& outer, int menu_height) {
    w.window_rect = outer;
    w.client_rect = toolkit_frame(outer, w.extents);
    w.client_rect.top += menu_height;
    if (w.client_rect.bottom < w.client_rect.top) w.client_rect.bottom = w.client_rect.top;
    if (w.client_rect.right < w.client_rect.left) w.client_rect.right = w.client_rect.left;
}

void send_size_and_move(HWND hwnd) {
    const Window* w = find_window(hwnd);
    if (!w) return;
    const RECT c = w->client_rect;
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, make_lparam(c.right - c.left, c.bottom - c.top));
    // Looked up again because the WM_SIZE handler may have destroyed the window.
    if ((w = find_window(hwnd))) SendMessage(hwnd, WM_MOVE, 0, make_lparam(c.left, c.top));
}

}  // namespace

HWND CreateWindow(LPCSTR class_name, LPCSTR title, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU /*menu*/, HINSTANCE instance, void* /*param*/) {
    if (!class_name) return nullptr;
    const WindowClass* wc = find_class(class_name);
    Backend* b = backend();
    // Child windows are drawn by their dialog's controls; a top-level window
    // needs the toolkit.
    if (!wc || !b || (style & WS_CHILD)) return nullptr;

    Window w;
    w.class_name = wc->name;
    w.proc = wc->proc;
    w.style = style;
    w.title = title ? title : "";
    w.parent = parent;
    w.instance = instance;
    w.extents = frame_extents(style);
    const RECT outer{x, y, x + width, y + height};
    // The menu bar's height is known only once the toolkit has made the window, so this placement
    // assumes none and is redone below.
    place(w, outer, 0);
    // The window enters the table before the backend hears of it, because the setup carries its
    // handle. w is moved from here, so the code below works from style and outer.
    const HWND hwnd = add_window(std::move(w));

    const MenuTemplate* menu =
        wc->menu_name.empty() ? nullptr : find_menu(wc->instance, wc->menu_name.c_str());
    // A class background is a system colour index plus one, so 6 is passed on as 5 and a null
    // background as -1.
    const WindowSetup setup{hwnd,         display_text(title ? title : ""),
                            style,        toolkit_frame(outer, frame_extents(style)),
                            menu,         icon_of(wc->icon),
                            static_cast<int>(reinterpret_cast<std::intptr_t>(wc->background)) - 1,
                            outer};
    // WM_CREATE has not been sent yet, so the table entry is simply dropped, without a WM_DESTROY.
    if (!b->create_window(setup)) {
        remove_window(hwnd);
        return nullptr;
    }
    Window* made = find_window(hwnd);
    // Until this is set, the other functions here change only the table and leave the backend
    // alone.
    made->in_toolkit = true;
    place(*made, outer, b->menu_bar_height(hwnd));

    // The window procedure can refuse the window by returning -1. It then still gets WM_DESTROY,
    // through DestroyWindow.
    if (SendMessage(hwnd, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    send_size_and_move(hwnd);
    // Any of the messages sent above may have destroyed the window, hence the checks here and on
    // the result.
    if ((style & WS_VISIBLE) && IsWindow(hwnd)) ShowWindow(hwnd, SW_SHOW);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
    Window* w = find_window(hwnd);
    if (!w || w->destroying) return FALSE;
    // Set before any handler runs, so a nested DestroyWindow on the same handle returns FALSE
    // instead of recursing.
    w->destroying = true;
    // A dialog's controls go with it.
    for (HWND child : all_windows())
        if (const Window* c = find_window(child); c && c->parent == hwnd && (c->style & WS_CHILD))
            DestroyWindow(child);
    // The entry is still in the table here, so the handler can query its window; it is removed
    // only after the backend has let go.
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    if ((w = find_window(hwnd)) && w->in_toolkit)
        if (Backend* b = backend()) b->destroy_window(hwnd);
    remove_window(hwnd);
    return TRUE;
}

BOOL ShowWindow(HWND hwnd, int show) {
    Window* w = find_window(hwnd);
    if (!w) return FALSE;
    const BOOL was_visible = w->visible;
    switch (show) {
    // Hiding leaves the minimized flag as it was.
    case SW_HIDE:
        w->visible = false;
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        w->visible = true;
        w->minimized = true;
        break;
    default:
        w->visible = true;
        w->minimized = false;
        // Marked invalid so that an UpdateWindow straight after showing does paint.
        w->invalid = true;
        break;
    }
    if (Backend* b = backend(); b && w->in_toolkit) b->show_window(hwnd, show);
    return was_visible;
}

void UpdateWindow(HWND hwnd) {
    const Window* w = find_window(hwnd);
    if (!w || !w->visible || w->minimized || !w->invalid) return;
    if (Backend* b = backend(); b && w->in_toolkit) b->paint_now(hwnd);
}

BOOL InvalidateRect(HWND hwnd, const RECT* /*rect*/, BOOL /*erase*/) {
    Window* w = find_window(hwnd);
    if (!w) return FALSE;
    // The whole client area is repainted and erased by the toolkit each time.
    w->invalid = true;
    if (Backend* b = backend(); b && w->in_toolkit) b->invalidate(hwnd);
    return TRUE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = find_window(hwnd);
    if (!w) return FALSE;
    const BOOL was_disabled = !w->enabled;
    w->enabled = enable != FALSE;
    if (Backend* b = backend(); b && w->in_toolkit) b->set_enabled(hwnd, w->enabled);
    return was_disabled;
}

BOOL IsWindow(HWND hwnd) { return find_window(hwnd) ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND hwnd) {
    const Window* w = find_window(hwnd);
    return w && w->visible ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    const Window* w = find_window(hwnd);
    return w && w->enabled ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    const Window* w = find_window(hwnd);
    return w && w->minimized ? TRUE : FALSE;
}

// Calls the window procedure directly, past the queue. An unknown window or one without a
// procedure yields 0, which CreateWindow takes as consent to WM_CREATE. w is not used once the
// procedure runs, since that may remove the window.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const Window* w = find_window(hwnd);
    if (!w || !w->proc) return 0;
    const WNDPROC proc = w->proc;
    return proc(hwnd, message, wParam, lParam);
}

void GetWindowRect(HWND hwnd, RECT* rect) {
    if (!rect) return;
    const Window* w = find_window(hwnd);
    *rect = w ? w->window_rect : RECT{0, 0, 0, 0};
}

// The origin is always (0, 0); an unknown window gives an empty rectangle.
void GetClientRect(HWND hwnd, RECT* rect) {
    if (!rect) return;
    const Window* w = find_window(hwnd);
    *rect = w ? RECT{0, 0, w->client_rect.right - w->client_rect.left,
                     w->client_rect.bottom - w->client_rect.top}
              : RECT{0, 0, 0, 0};
}

void ClientToScreen(HWND hwnd, POINT* pt) {
    const Window* w = find_window(hwnd);
    if (!pt || !w) return;
    pt->x += w->client_rect.left;
    pt->y += w->client_rect.top;
}

// The toolkit reports where the window now stands; a move the program made
// itself comes back here with nothing to change.
void platform::core::CoreEvents::moved(HWND hwnd, int x, int y) {
    Window* w = find_window(hwnd);
    if (!w || !w->in_toolkit) return;
    const RECT frame = toolkit_frame(w->window_rect, w->extents);
    // The report is compared with the frame, not the outer rectangle: outer left 100 with a left
    // extent of 4 puts the frame at 104, so a reported x of 124 shifts both rectangles by 20. The
    // size stays, so only WM_MOVE follows.
    const int dx = x - frame.left, dy = y - frame.top;
    if (dx == 0 && dy == 0) return;
    for (RECT* r : {&w->window_rect, &w->client_rect}) {
        r->left += dx;
        r->right += dx;
        r->top += dy;
        r->bottom += dy;
    }
    const RECT c = w->client_rect;
    SendMessage(hwnd, WM_MOVE, 0, make_lparam(c.left, c.top));
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    Window* w = find_window(hwnd);
    if (!w) return FALSE;
    // The menu height is not stored but recovered from the old placement: client top 144 less
    // frame top 124 gives 20. This works because place never clamps the top edge.
    const int menu_height = w->client_rect.top - toolkit_frame(w->window_rect, w->extents).top;
    const RECT outer{x, y, x + width, y + height};
    // The table is updated before the backend is told, so the toolkit's report of this move finds
    // no difference and sends no second WM_MOVE.
    place(*w, outer, menu_height);
    if (Backend* b = backend(); b && w->in_toolkit) b->place_window(hwnd, outer, toolkit_frame(outer, w->extents));
    send_size_and_move(hwnd);
    if (repaint) InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}
