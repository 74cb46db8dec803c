// The toolkit behind the window services. The core keeps the window table
// and the one message queue; a backend shows the windows and turns the
// toolkit's events into calls of the on_* functions below. Only the core and
// a backend include this.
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
    // Draws one line of plain text with its top-left corner at (x, y).
    virtual void draw_line(int x, int y, std::string_view text) = 0;
    // The whole text of one DrawText, as shown and before it is broken into
    // lines: what a screen reader is to read.
    virtual void text_shown(std::string_view /*text*/) {}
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
    virtual void place_window(HWND hwnd, const RECT& frame) = 0;
    // Height of the menu bar as the toolkit lays it out (0 without one).
    virtual int menu_bar_height(HWND hwnd) = 0;

    // Painting: invalidate asks for a paint later, paint_now paints at once
    // (both end in on_paint).
    virtual void invalidate(HWND hwnd) = 0;
    virtual void paint_now(HWND hwnd) = 0;

    // Dialogs: made hidden with all their controls; shown, placed, enabled
    // and destroyed like any top-level window. Control text is UTF-8.
    virtual bool create_dialog(const DialogSetup& setup) = 0;
    virtual void set_control_text(HWND control, const std::string& text) = 0;
    virtual void focus_control(HWND control) = 0;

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

// ---- toolkit events, in the core's terms ------------------------------
// Modifier keys held with a key or click.
inline constexpr BYTE kModShift = 0x01;
inline constexpr BYTE kModControl = 0x02;
inline constexpr BYTE kModAlt = 0x04;

// Posted: key and mouse input, menu choices.
void on_key(HWND hwnd, bool down, UINT virtual_key, bool repeat, BYTE modifiers);
void on_mouse_button(HWND hwnd, UINT message, int x, int y, BYTE modifiers);
void on_menu_command(HWND hwnd, WORD id);
// A dialog control was used: a button clicked (id is its number), or Esc and
// Enter pressed in the dialog (IDCANCEL, IDOK; control 0).
void on_dialog_command(HWND dialog, WORD id, HWND control);
// The user changed an edit field's text (UTF-8): the core keeps it as bytes
// and tells the dialog.
void on_edit_changed(HWND control, const std::string& text);
// Sent: the toolkit needs these answered now.
void on_close_request(HWND hwnd);
void on_minimized(HWND hwnd);
void on_restored(HWND hwnd);
// The window system moved the window (the user or the window manager did):
// x, y is where the toolkit's frame now stands on the screen.
void on_moved(HWND hwnd, int x, int y);
void on_paint(HWND hwnd, PaintSurface& surface);

// Bytes as the toolkit shows them: valid UTF-8 stays UTF-8, anything else is
// read as Windows-1252.
std::string display_text(std::string_view bytes);
// What the user typed comes back as the toolkit's UTF-8, which display_text
// shows again unchanged. Cutting such text to at most limit bytes: the
// longest prefix that does not split a character of valid UTF-8 (text that
// is not UTF-8 is cut at limit).
std::size_t display_cut(std::string_view bytes, std::size_t limit);

}  // namespace platform
