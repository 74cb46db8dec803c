// Window classes. Every process registers its own: there is no previous
// instance whose class it could share.
#include "platform/user.h"
#include "window_table.h"

using namespace platform::core;

WORD RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
    WindowClass entry{wc->lpszClassName, wc->style,  wc->lpfnWndProc, wc->hInstance, wc->hIcon,
                      wc->hCursor,       wc->hbrBackground, wc->lpszMenuName ? wc->lpszMenuName : ""};
    if (!add_class(std::move(entry))) return 0;
    static WORD next_atom = 0xC000;
    return next_atom++;
}

BOOL UnregisterClass(LPCSTR class_name, HINSTANCE instance) {
    if (!class_name) return FALSE;
    return remove_class(class_name, instance) ? TRUE : FALSE;
}
