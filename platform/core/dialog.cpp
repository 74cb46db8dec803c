// Modal dialogs made from their templates. DialogBox turns the template's
// dialog units into pixels of the dialog's own font, has the backend make
// the dialog and its controls, and runs the dialog's own loop on the one
// queue, without accelerators, until the procedure calls EndDialog.
#include "core_events.h"
#include "metrics.h"
#include "platform/backend.h"
#include "platform/display_text.h"
#include "platform/user.h"
#include "queue.h"
#include "resources.h"
#include "window_table.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>

using namespace platform;
using namespace platform::core;

namespace {

struct DialogState {
    DLGPROC proc;
    bool ended = false;
    int result = 0;
};

std::map<HWND, DialogState*>& running() {
    static std::map<HWND, DialogState*> table;
    return table;
}

DialogState* state_of(HWND dialog) {
    auto it = running().find(dialog);
    return it == running().end() ? nullptr : it->second;
}

LPARAM control_lparam(HWND control, WORD code) {
    const auto low = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(control));
    return static_cast<LPARAM>((static_cast<DWORD>(code) << 16) | low);
}

// The dialog's window procedure: the dialog procedure first; what it leaves
// gets the defaults of a dialog, where a close request becomes IDCANCEL.
LRESULT dialog_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (DialogState* d = state_of(hwnd); d && d->proc) {
        const BOOL handled = d->proc(hwnd, message, wParam, lParam);
        if (message == WM_INITDIALOG || handled) return handled;
    }
    switch (message) {
    case WM_CLOSE:
        PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
        return 0;
    case WM_SYSCOMMAND:
    case WM_PAINT:
        return DefWindowProc(hwnd, message, wParam, lParam);
    default:
        return 0;
    }
}

const DialogTemplate* find_dialog(HINSTANCE instance, LPCSTR name) {
    const ResourceModule* m = module_of(instance);
    if (!m || !name) return nullptr;
    for (const DialogTemplate& t : m->dialogs)
        if (name_matches(t.name, name)) return &t;
    return nullptr;
}

ControlKind kind_of(const DialogItemTemplate& item) {
    if (same_name(item.class_name ? item.class_name : "", "BUTTON")) return ControlKind::button;
    if (same_name(item.class_name ? item.class_name : "", "EDIT")) return ControlKind::edit;
    if ((item.style & SS_TYPEMASK) == SS_ICON) return ControlKind::icon;
    return ControlKind::static_text;
}

// The size an icon's XPM image gives in its first line, "width height ...".
bool icon_size(const IconResource* icon, int* width, int* height) {
    return icon && icon->xpm && icon->xpm[0] && std::sscanf(icon->xpm[0], "%d %d", width, height) == 2;
}

// A button's text as read aloud: without its mnemonic marks or the blanks
// that pad it.
std::string spoken(std::string_view text) {
    const std::string out = without_mnemonics(text);
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

// An edit field is named by the static text just above it that it lies
// under, as a label sits over its field.
std::string edit_label(const std::vector<ControlSetup>& controls, const ControlSetup& edit) {
    const ControlSetup* best = nullptr;
    for (const ControlSetup& c : controls) {
        if (c.kind != ControlKind::static_text || c.rect.bottom > edit.rect.top) continue;
        if (c.rect.right <= edit.rect.left || c.rect.left >= edit.rect.right) continue;
        if (!best || c.rect.bottom > best->rect.bottom) best = &c;
    }
    return best ? best->text : "";
}

HWND first_tab_stop(HWND dialog) {
    for (HWND h : all_windows())
        if (const Window* w = find_window(h); w && w->parent == dialog && (w->style & WS_CHILD) &&
                                              (w->style & WS_TABSTOP) && w->enabled)
            return h;
    return nullptr;
}

// Makes the dialog hidden, with its controls, in the table and the toolkit.
HWND make_dialog(HINSTANCE instance, const DialogTemplate& t, HWND owner) {
    Backend* b = backend();
    const DWORD units =
        t.font_name ? b->font_base_units(t.font_name, t.point_size) : GetDialogBaseUnits();
    const int bx = LOWORD(units);
    const int by = HIWORD(units);
    const auto px_x = [bx](int du) { return du * bx / 4; };
    const auto px_y = [by](int du) { return du * by / 8; };

    // The template's position is from the owner's client area; its size is
    // the dialog's client area, inside the frame.
    POINT origin{0, 0};
    if (owner) ClientToScreen(owner, &origin);
    const RECT client{origin.x + px_x(t.x), origin.y + px_y(t.y), origin.x + px_x(t.x) + px_x(t.cx),
                      origin.y + px_y(t.y) + px_y(t.cy)};
    const DWORD style = t.style & ~WS_VISIBLE;
    const FrameMetrics m = frame_metrics(style);

    Window w{};
    w.class_name = "#dialog";
    w.proc = dialog_window_proc;
    w.style = style;
    w.title = t.caption ? t.caption : "";
    w.parent = owner;
    w.instance = instance;
    w.client_rect = client;
    w.window_rect = RECT{client.left - m.border, client.top - m.border - m.caption, client.right + m.border,
                         client.bottom + m.border};
    const HWND dialog = add_window(std::move(w));

    DialogSetup setup{dialog, owner, display_text(t.caption ? t.caption : ""), style, client,
                      t.font_name ? t.font_name : "", t.point_size, {}};
    for (const DialogItemTemplate& item : t.items) {
        Window c{};
        c.class_name = item.class_name ? item.class_name : "STATIC";
        c.style = item.style | WS_CHILD;
        c.title = item.text ? item.text : "";
        c.parent = dialog;
        c.control_id = item.id;
        c.instance = instance;
        ControlSetup cs{nullptr, item.id, kind_of(item), display_text(c.title),
                        RECT{px_x(item.x), px_y(item.y), px_x(item.x) + px_x(item.cx),
                             px_y(item.y) + px_y(item.cy)},
                        c.style, nullptr, ""};
        // An icon control shows its icon whole: it takes the icon's size.
        int iw = 0, ih = 0;
        if (cs.kind == ControlKind::icon) {
            cs.icon = icon_of(LoadIcon(instance, item.text));
            if (icon_size(cs.icon, &iw, &ih)) {
                cs.rect.right = cs.rect.left + iw;
                cs.rect.bottom = cs.rect.top + ih;
            }
        }
        c.client_rect = RECT{client.left + cs.rect.left, client.top + cs.rect.top, client.left + cs.rect.right,
                             client.top + cs.rect.bottom};
        c.window_rect = c.client_rect;
        cs.hwnd = add_window(std::move(c));
        cs.label = cs.kind == ControlKind::button ? spoken(cs.text) : cs.text;
        setup.controls.push_back(std::move(cs));
    }
    for (ControlSetup& cs : setup.controls)
        if (cs.kind == ControlKind::edit) cs.label = edit_label(setup.controls, cs);

    if (!b->create_dialog(setup)) {
        DestroyWindow(dialog);
        return nullptr;
    }
    find_window(dialog)->in_toolkit = true;
    return dialog;
}

}  // namespace

DLGPROC MakeProcInstance(DLGPROC proc, HINSTANCE /*instance*/) { return proc; }

void FreeProcInstance(DLGPROC /*proc*/) {}

int DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
    const DialogTemplate* t = find_dialog(instance, name);
    if (!t || !proc || !backend()) return -1;
    if (owner && !IsWindow(owner)) return -1;

    const bool owner_was_enabled = owner && IsWindowEnabled(owner);
    if (owner_was_enabled) EnableWindow(owner, FALSE);
    DialogState state{proc};
    const HWND dialog = make_dialog(instance, *t, owner);
    if (!dialog) {
        if (owner_was_enabled) EnableWindow(owner, TRUE);
        return -1;
    }
    running()[dialog] = &state;

    const LRESULT focus = SendMessage(dialog, WM_INITDIALOG, 0, 0);
    if (!state.ended && IsWindow(dialog)) {
        if (t->style & WS_VISIBLE) ShowWindow(dialog, SW_SHOW);
        if (focus)
            if (const HWND first = first_tab_stop(dialog)) backend()->focus_control(first);
    }

    MSG msg;
    while (!state.ended && IsWindow(dialog)) {
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            // The program is quitting: the dialog ends and the main loop
            // gets the quit message too.
            PostQuitMessage(static_cast<short>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }

    // The owner comes back before the dialog goes, so it is the window
    // that gets the focus again.
    if (owner_was_enabled) EnableWindow(owner, TRUE);
    running().erase(dialog);
    if (IsWindow(dialog)) DestroyWindow(dialog);
    return state.ended ? state.result : -1;
}

BOOL EndDialog(HWND dialog, int result) {
    DialogState* d = state_of(dialog);
    if (!d) return FALSE;
    d->ended = true;
    d->result = result;
    if (Backend* b = backend()) b->wake();
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
    if (!dialog) return nullptr;
    for (HWND h : all_windows())
        if (const Window* w = find_window(h); w && w->parent == dialog && (w->style & WS_CHILD) && w->control_id == id)
            return h;
    return nullptr;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    const HWND control = GetDlgItem(dialog, id);
    Window* c = find_window(control);
    if (!c) return FALSE;
    c->title = text ? text : "";
    if (Backend* b = backend()) b->set_control_text(control, display_text(c->title));
    // An edit field reports the change, as it does when the user types.
    if (same_name(c->class_name, "EDIT"))
        SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), control_lparam(control, EN_CHANGE));
    return TRUE;
}

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int max_count) {
    if (!buffer || max_count <= 0) return 0;
    buffer[0] = '\0';
    const Window* c = find_window(GetDlgItem(dialog, id));
    if (!c) return 0;
    const std::size_t n = display_cut(c->title, static_cast<std::size_t>(max_count - 1));
    std::memcpy(buffer, c->title.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

namespace platform::core {

void on_dialog_command(HWND dialog, WORD id, HWND control) {
    if (find_window(dialog)) post(dialog, WM_COMMAND, id, control_lparam(control, BN_CLICKED));
}

void on_edit_changed(HWND control, const std::string& text) {
    Window* c = find_window(control);
    if (!c) return;
    c->title = text;
    post(c->parent, WM_COMMAND, static_cast<WPARAM>(c->control_id), control_lparam(control, EN_CHANGE));
}

}  // namespace platform::core
