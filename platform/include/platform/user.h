// Windows, the message queue, menus, accelerators, resources and painting:
// the services the window code is written against. No toolkit type appears
// here.
#pragma once

#include "platform/wintypes.h"

// ---- the program's entry ------------------------------------------------
// The program supplies WinMain; the start-up code calls it with a fresh
// instance over the program's resources and no previous instance.
int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show);

// The process start-up: connects to the display (one line on standard error
// and status 1 when there is none), makes the instance, installs the
// toolkit's message boxes, runs win_main and returns its status.
using WinMainProc = int (*)(HINSTANCE, HINSTANCE, LPSTR, int);
int platform_main(int argc, char** argv, const ResourceModule& resources, WinMainProc win_main);

// ---- classes and windows ------------------------------------------------
WORD RegisterClass(const WNDCLASS* wc);             // 0 when it fails
BOOL UnregisterClass(LPCSTR class_name, HINSTANCE instance);
HWND CreateWindow(LPCSTR class_name, LPCSTR title, DWORD style, int x, int y,
                  int width, int height, HWND parent, HMENU menu,
                  HINSTANCE instance, void* param);  // 0 when it fails
BOOL ShowWindow(HWND hwnd, int show);   // whether it was visible before
void UpdateWindow(HWND hwnd);           // paints now if anything is invalid
BOOL DestroyWindow(HWND hwnd);
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL EnableWindow(HWND hwnd, BOOL enable);  // whether it was disabled before
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsIconic(HWND hwnd);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

void GetWindowRect(HWND hwnd, RECT* rect);   // screen coordinates
void GetClientRect(HWND hwnd, RECT* rect);   // (0, 0, width, height)
void ClientToScreen(HWND hwnd, POINT* pt);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
DWORD GetDialogBaseUnits();                  // width in the low word, height in the high

// ---- dialogs --------------------------------------------------------------
// A callable instance of a dialog procedure for DialogBox. The procedures
// need no data segment bound to them here, so the instance is the
// procedure itself; null for a null procedure.
DLGPROC MakeProcInstance(DLGPROC proc, HINSTANCE instance);
void FreeProcInstance(DLGPROC proc);
// Runs the modal dialog of template name (a name or a number): the owner is
// disabled, WM_INITDIALOG is sent (a non-zero result focuses the first tab
// stop), and the dialog's own loop runs, without accelerators, until
// EndDialog. Returns the end value, or -1 when the dialog cannot be made.
int DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc);
BOOL EndDialog(HWND dialog, int result);
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
// Copies at most max_count - 1 bytes of the control's text and a NUL;
// returns the bytes copied.
int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int max_count);
HWND GetDlgItem(HWND dialog, int id);

// ---- the message queue --------------------------------------------------
// Blocks until a message for hwnd (0: any) in [filter_min, filter_max]
// (0, 0: any) is queued. Returns 0 for WM_QUIT, whose wParam is the code.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max);
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exit_code);
BOOL TranslateMessage(const MSG* msg);   // posts WM_CHAR for a character key
LRESULT DispatchMessage(const MSG* msg);
// The state of a key as of the last key message taken from the queue:
// negative (high bit set) while it was down.
short GetKeyState(int virtual_key);

// ---- the clipboard ------------------------------------------------------
// One window at a time has the clipboard open. SetClipboardData takes the
// block (a LocalAlloc block): from then on it belongs to the clipboard, which
// frees it when it is emptied again. Only CF_TEXT is known. What the
// clipboard holds reaches the desktop when it is closed, as the text the
// window would show (see DrawText), each line break one newline.
BOOL OpenClipboard(HWND hwnd);        // FALSE while another window has it open
BOOL EmptyClipboard();                // FALSE unless opened
HANDLE SetClipboardData(UINT format, HANDLE data);   // data, or 0 on failure
BOOL CloseClipboard();                // FALSE unless opened

// ---- resources ----------------------------------------------------------
HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name);
// Sends WM_COMMAND to hwnd for a key-down matching an entry; non-zero then.
int TranslateAccelerator(HWND hwnd, HACCEL accel, MSG* msg);
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int buffer_size);
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);

// ---- painting -----------------------------------------------------------
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
void EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
int SetBkMode(HDC hdc, int mode);        // the previous mode
int GetDeviceCaps(HDC hdc, int index);
void SetRect(RECT* rect, int left, int top, int right, int bottom);
// Left- and top-aligned; with DT_WORDBREAK wrapped between words. CR LF, LF
// and CR each break the line. length -1: up to the NUL. Returns the height
// of the text drawn.
int DrawText(HDC hdc, LPCSTR text, int length, RECT* rect, UINT format);
