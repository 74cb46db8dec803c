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
#include "resource_lookup.h"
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

// Dialog units to pixels of the dialog's own font: a quarter of its average
// character width across, an eighth of its height down.
struct DialogUnits {
    int bx;
    int by;
    int x(int du) const { return du * bx / 4; }
    int y(int du) const { return du * by / 8; }
    RECT rect(int x0, int y0, int cx, int cy) const { return RECT{x(x0), y(y0), x(x0) + x(cx), y(y0) + y(cy)}; }
};

DialogUnits units_of(const DialogTemplate& t) {
    const DWORD units = t.font_name ? backend()->font_base_units(t.font_name, t.point_size) : GetDialogBaseUnits();
    return DialogUnits{LOWORD(units), HIWORD(units)};
}

// Step 1: the template in pixels. The dialog's client area stands at the
// template's position from the owner's client area; each control's rectangle
// is in the dialog's client pixels, and an icon control takes its icon's size.
DialogSetup lay_out_dialog(HINSTANCE instance, const DialogTemplate& t, HWND owner) {
    const DialogUnits u = units_of(t);
    POINT origin{0, 0};
    if (owner) ClientToScreen(owner, &origin);
    const RECT r = u.rect(t.x, t.y, t.cx, t.cy);
    DialogSetup setup{nullptr, owner, display_text(t.caption ? t.caption : ""), t.style & ~WS_VISIBLE,
                      RECT{origin.x + r.left, origin.y + r.top, origin.x + r.right, origin.y + r.bottom},
                      t.font_name ? t.font_name : "", t.point_size, {}, RECT{}};
    for (const DialogItemTemplate& item : t.items) {
        ControlSetup cs{nullptr, item.id, kind_of(item), display_text(item.text ? item.text : ""),
                        u.rect(item.x, item.y, item.cx, item.cy), item.style | WS_CHILD, nullptr, ""};
        if (cs.kind == ControlKind::icon) {
            cs.icon = icon_of(LoadIcon(instance, item.text));
            if (int iw = 0, ih = 0; icon_size(cs.icon, &iw, &ih)) {
                cs.rect.right = cs.rect.left + iw;
                cs.rect.bottom = cs.rect.top + ih;
            }
        }
        setup.controls.push_back(std::move(cs));
    }
    return setup;
}

// Step 2: the dialog and its controls in the window table, each control's
// rectangle on the screen.
void add_to_table(HINSTANCE instance, const DialogTemplate& t, DialogSetup& setup) {
    // A dialog is framed as its owner is, where the window manager has
    // framed the owner: its outer rectangle is then the one the user sees,
    // and a dialog procedure that centres it (cwCenter) centres that.
    RECT extents = frame_extents(setup.style);
    if (RECT owners{}; setup.owner && (setup.style & WS_CAPTION) == WS_CAPTION &&
                       backend()->frame_extents(setup.owner, &owners))
        extents = owners;
    const RECT client = setup.frame;
    Window w{};
    w.class_name = "#dialog";
    w.proc = dialog_window_proc;
    w.style = setup.style;
    w.title = t.caption ? t.caption : "";
    w.parent = setup.owner;
    w.instance = instance;
    w.client_rect = client;
    w.extents = extents;
    w.window_rect = RECT{client.left - extents.left, client.top - extents.top, client.right + extents.right,
                         client.bottom + extents.bottom};
    setup.outer = w.window_rect;
    setup.hwnd = add_window(std::move(w));
    for (std::size_t i = 0; i < setup.controls.size(); ++i) {
        ControlSetup& cs = setup.controls[i];
        const DialogItemTemplate& item = t.items[i];
        Window c{};
        c.class_name = item.class_name ? item.class_name : "STATIC";
        c.style = cs.style;
        c.title = item.text ? item.text : "";
        c.parent = setup.hwnd;
        c.control_id = item.id;
        c.instance = instance;
        c.client_rect = RECT{client.left + cs.rect.left, client.top + cs.rect.top, client.left + cs.rect.right,
                             client.top + cs.rect.bottom};
        c.window_rect = c.client_rect;
        cs.hwnd = add_window(std::move(c));
    }
}

// Step 3: the names a screen reader gives the controls. A button says its
// text, an edit field the label above it, the rest their own text; an icon
// is only a picture (its text names a resource, not anything a listener
// wants), so it has no name and a reader passes over it.
void name_controls(std::vector<ControlSetup>& controls) {
    for (ControlSetup& cs : controls)
        cs.label = cs.kind == ControlKind::button ? spoken_label(cs.text)
                   : cs.kind == ControlKind::icon ? std::string()
                                                  : cs.text;
    for (ControlSetup& cs : controls)
        if (cs.kind == ControlKind::edit) cs.label = edit_label(controls, cs);
}

// Makes the dialog hidden, with its controls, in the table and the toolkit.
HWND make_dialog(HINSTANCE instance, const DialogTemplate& t, HWND owner) {
    DialogSetup setup = lay_out_dialog(instance, t, owner);
    add_to_table(instance, t, setup);
    name_controls(setup.controls);
    if (!backend()->create_dialog(setup)) {
        DestroyWindow(setup.hwnd);
        return nullptr;
    }
    find_window(setup.hwnd)->in_toolkit = true;
    return setup.hwnd;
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

void CoreEvents::dialog_command(HWND dialog, WORD id, HWND control) {
    if (find_window(dialog)) post(dialog, WM_COMMAND, id, control_lparam(control, BN_CLICKED));
}

void CoreEvents::edit_changed(HWND control, const std::string& text) {
    Window* c = find_window(control);
    if (!c) return;
    c->title = text;
    post(c->parent, WM_COMMAND, static_cast<WPARAM>(c->control_id), control_lparam(control, EN_CHANGE));
}

}  // namespace platform::core
