// The toolkit behind the window services. The core keeps the window table
// and the one message queue; a backend shows the windows and reports the
// toolkit's events through platform/events.h. Only the core and a backend
// include this.
#pragma once

#include "platform/wintypes.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What a backend needs to show a top-level window. Text is UTF-8 already.
struct WindowSetup {
    HWND hwnd;
    std::string title;
    DWORD style;
    RECT frame;            // the area the toolkit draws, menu bar included, on screen
    const MenuTemplate* menu;   // null: no menu bar
    const IconResource* icon;   // null: the toolkit's default
    int background_colour;      // a system colour index
    RECT outer;                 // the whole window, frame included, where the program put it
};

// One line of a DrawText as laid out, in client pixels; text as shown (UTF-8)
// in its logical order. (x, y) is the top-left corner of the line as drawn;
// a right-to-left line is drawn in visual order with that base direction.
struct DrawnLine {
    int x;
    int y;
    std::string text;
    bool right_to_left = false;
};

// One DrawText as the painter is told of it: the bytes it was given, the
// text shown for them, the box and flags, and the lines it came to.
struct TextShown {
    std::string_view bytes;
    std::string_view text;
    RECT box;
    UINT format;
    bool transparent;
    int line_height;
    const std::vector<DrawnLine>& lines;
};

// The painter of one paint, live only while the window procedure handles
// WM_PAINT. Coordinates are client pixels; text is UTF-8.
class PaintSurface {
public:
    virtual ~PaintSurface() = default;
    virtual int text_width(std::string_view text) = 0;
    // Height of one line, with the font's external leading when asked.
    virtual int line_height(bool external_leading) = 0;
    virtual void set_transparent(bool transparent) = 0;
    // Draws one line of plain text with its top-left corner at (line.x,
    // line.y), in the line's direction.
    virtual void draw_line(const DrawnLine& line) = 0;
    // The whole of one DrawText, after its lines are drawn: what a screen
    // reader is to read.
    virtual void text_shown(const TextShown& /*shown*/) {}
};

// One control of a dialog as the backend makes it. Text is UTF-8; rect is
// in pixels of the dialog's client area.
enum class ControlKind { button, edit, static_text, icon };

struct ControlSetup {
    HWND hwnd;
    int id;
    ControlKind kind;
    std::string text;
    RECT rect;
    DWORD style;
    const IconResource* icon;  // an icon control's image, or null
    std::string label;         // the name a screen reader gives it
};

struct DialogSetup {
    HWND hwnd;
    HWND owner;                // 0: none
    std::string caption;
    DWORD style;
    RECT frame;                // the client area, on screen
    std::string font_name;
    int point_size;
    std::vector<ControlSetup> controls;   // in tab order
    RECT outer;                // the whole dialog, frame included, on screen
};

class Backend {
public:
    virtual ~Backend() = default;

    // Top-level windows. create_window returns false when the toolkit
    // cannot make the window.
    virtual bool create_window(const WindowSetup& setup) = 0;
    virtual void destroy_window(HWND hwnd) = 0;
    virtual void show_window(HWND hwnd, int show) = 0;
    virtual void set_enabled(HWND hwnd, bool enabled) = 0;
    // outer: the whole window as the program asked for it; frame: what
    // the toolkit draws of it (as in WindowSetup and DialogSetup).
    virtual void place_window(HWND hwnd, const RECT& outer, const RECT& frame) = 0;
    // The window manager's frame around what the toolkit draws of the
    // window, as widths left, top, right and bottom, where it is known
    // (the window is shown and framed); false where it is not.
    virtual bool frame_extents(HWND /*hwnd*/, RECT* /*extents*/) { return false; }
    // Height of the menu bar as the toolkit lays it out (0 without one).
    virtual int menu_bar_height(HWND hwnd) = 0;
    // The keyboard goes to the menu bar, its first menu highlighted, until
    // Esc or a choice; nothing for a window without one.
    virtual void enter_menu_bar(HWND hwnd) = 0;

    // Painting: invalidate asks for a paint later, paint_now paints at once
    // (both end in on_paint).
    virtual void invalidate(HWND hwnd) = 0;
    virtual void paint_now(HWND hwnd) = 0;

    // Dialogs: made hidden with all their controls; shown, placed, enabled
    // and destroyed like any top-level window. Control text is UTF-8.
    virtual bool create_dialog(const DialogSetup& setup) = 0;
    virtual void set_control_text(HWND control, const std::string& text) = 0;
    virtual void focus_control(HWND control) = 0;

    // Puts text (UTF-8, lines broken by '\n') on the desktop's clipboard.
    virtual void set_clipboard_text(const std::string& text) = 0;

    // Metrics of the default GUI font and the screen; font_base_units is the
    // same measure for a dialog's own font.
    virtual DWORD dialog_base_units() = 0;
    virtual DWORD font_base_units(const std::string& face, int point_size) = 0;
    virtual POINT logical_dpi() = 0;

    // The wait behind GetMessage: hands the toolkit's pending events to it,
    // blocking until at least one arrives. process_pending does not block
    // and says whether anything was handled.
    virtual void wait_for_events() = 0;
    virtual bool process_pending() = 0;
    // Makes a wait in progress return (a message was posted).
    virtual void wake() = 0;
};

// An instance over a program's resources. Each process makes its own; there
// is never a previous one.
HINSTANCE create_instance(const ResourceModule& resources);

// The backend in use; null until start-up installs one. Returns the previous.
Backend* set_backend(Backend* backend);
Backend* backend();

}  // namespace platform
