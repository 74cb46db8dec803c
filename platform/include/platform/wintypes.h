// The handle types, records and constants that the program's window code is
// written against. Values marked "fixed" are the ones the program's resources
// and classic code depend on; every other value is this layer's own choice.
#pragma once

#include <cstdint>
#include <span>

// ---- scalar types -------------------------------------------------------
using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using WPARAM = std::uint16_t;   // 16 bits, as the window procedures expect
using LPARAM = std::int32_t;    // 32 bits
using LRESULT = std::int32_t;   // 32 bits
using LPSTR = char*;
using LPCSTR = const char*;
using HFILE = int;              // a file descriptor, or negative on failure

inline constexpr BOOL FALSE = 0;
inline constexpr BOOL TRUE = 1;

// ---- handles: opaque, distinct types so they cannot be mixed up --------
struct WindowHandle;
struct InstanceHandle;
struct DeviceContextHandle;
struct LocalBlockHandle;
struct AcceleratorHandle;
struct IconHandle;
struct CursorHandle;
struct BrushHandle;
struct MenuHandle;

using HWND = WindowHandle*;
using HINSTANCE = InstanceHandle*;
using HDC = DeviceContextHandle*;
using HLOCAL = LocalBlockHandle*;
using HANDLE = LocalBlockHandle*;
using HACCEL = AcceleratorHandle*;
using HICON = IconHandle*;
using HCURSOR = CursorHandle*;
using HBRUSH = BrushHandle*;
using HMENU = MenuHandle*;

// A resource is named either by a string or by a small number smuggled in the
// pointer, as the classic resource calls take it.
inline LPCSTR MAKEINTRESOURCE(int id) {
    return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(id)));
}
inline bool IS_INTRESOURCE(LPCSTR name) {
    return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}

inline WORD LOWORD(DWORD v) { return static_cast<WORD>(v & 0xFFFF); }
inline WORD HIWORD(DWORD v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }

// ---- callbacks ----------------------------------------------------------
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);

// ---- records ------------------------------------------------------------
struct POINT {
    int x;
    int y;
};

struct RECT {
    int left;
    int top;
    int right;
    int bottom;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

// Filled by OpenFile. nErrCode is the system's error number when the open
// fails (2 when the file exists nowhere) and 0 after a successful open.
struct OFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    WORD nErrCode;
    char szPathName[4096];
};

// ---- fixed values -------------------------------------------------------
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// class styles
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_BYTEALIGNWINDOW = 0x2000;

// window styles
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD DS_MODALFRAME = 0x0080;

// control styles: the low bits choose the kind of button or static text
inline constexpr DWORD BS_PUSHBUTTON = 0x0000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
inline constexpr DWORD ES_LEFT = 0x0000;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD SS_LEFT = 0x0000;
inline constexpr DWORD SS_ICON = 0x0003;
inline constexpr DWORD SS_TYPEMASK = 0x000F;

// DrawText flags
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_EXTERNALLEADING = 0x0200;
inline constexpr UINT DT_NOPREFIX = 0x0800;

// ---- this layer's own values -------------------------------------------
// messages
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;

// notification codes, in the high word of a control's WM_COMMAND lParam
inline constexpr WORD BN_CLICKED = 0;
inline constexpr WORD EN_CHANGE = 0x0300;

// wParam of WM_SIZE
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;

// system commands (wParam of WM_SYSCOMMAND)
inline constexpr WPARAM SC_MINIMIZE = 0xF020;
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_KEYMENU = 0xF100;
inline constexpr WPARAM SC_RESTORE = 0xF120;

// ShowWindow commands
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_RESTORE = 9;

// MessageBox types (icon flags) and results
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONASTERISK = 0x0040;
inline constexpr UINT MB_ICONMASK = 0x00F0;

// LocalAlloc flags
inline constexpr UINT LMEM_FIXED = 0x0000;
inline constexpr UINT LMEM_MOVEABLE = 0x0002;
inline constexpr UINT LMEM_ZEROINIT = 0x0040;

// clipboard formats: CF_TEXT is NUL-terminated text in the program's own
// bytes, its lines broken by CR LF, LF or CR
inline constexpr UINT CF_TEXT = 1;

// OpenFile modes
inline constexpr UINT OF_READ = 0x0000;

// SetBkMode
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// GetDeviceCaps
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;

// system colours
inline constexpr int COLOR_WINDOW = 5;

// virtual keys
inline constexpr UINT VK_BACK = 0x08;
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_SHIFT = 0x10;
inline constexpr UINT VK_CONTROL = 0x11;
inline constexpr UINT VK_MENU = 0x12;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_SPACE = 0x20;
inline constexpr UINT VK_INSERT = 0x2D;
inline constexpr UINT VK_F1 = 0x70;
inline constexpr UINT VK_F2 = 0x71;
inline constexpr UINT VK_F3 = 0x72;
inline constexpr UINT VK_F4 = 0x73;
inline constexpr UINT VK_F10 = 0x79;

// accelerator entry flags
inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;

// stock cursor
inline const LPCSTR IDC_ARROW = MAKEINTRESOURCE(32512);

// A class background given as a system colour index + 1, as window classes
// name their brush.
inline HBRUSH colour_brush(int colour_index_plus_one) {
    return reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(colour_index_plus_one));
}

// ---- resources: the program's user-interface data, compiled in ---------
// A resource is known by a name (compared without regard to case) or, when
// name is null, by a number.
struct ResourceName {
    const char* name;
    int number;
};

struct MenuItemTemplate {
    const char* text;  // '&' marks the mnemonic; key text after a tab
    WORD id;           // the WM_COMMAND number
};

struct MenuPopupTemplate {
    const char* text;
    std::span<const MenuItemTemplate> items;
};

struct MenuTemplate {
    ResourceName name;
    std::span<const MenuPopupTemplate> popups;
};

struct AccelEntry {
    BYTE flags;    // FVIRTKEY, with FSHIFT / FCONTROL / FALT as required
    WORD key;      // a virtual key
    WORD command;  // sent as WM_COMMAND
};

struct AccelTable {
    ResourceName name;
    std::span<const AccelEntry> entries;
};

struct StringEntry {
    UINT id;
    const char* text;
};

struct IconResource {
    ResourceName name;
    const char* const* xpm;  // the image as XPM lines
};

// One control of a dialog, in dialog units of the dialog's font.
struct DialogItemTemplate {
    const char* class_name;  // "BUTTON", "EDIT", "STATIC"
    const char* text;        // for an icon control, the icon's name
    int id;
    int x, y, cx, cy;
    DWORD style;
};

struct DialogTemplate {
    ResourceName name;
    const char* caption;
    const char* font_name;
    int point_size;
    DWORD style;
    int x, y, cx, cy;
    std::span<const DialogItemTemplate> items;
};

// Everything one program module carries. The start-up code makes an
// instance over it; the resource calls look things up here.
struct ResourceModule {
    const char* module_name;
    std::span<const MenuTemplate> menus;
    std::span<const AccelTable> accelerators;
    std::span<const StringEntry> strings;
    std::span<const IconResource> icons;
    std::span<const DialogTemplate> dialogs;
};
