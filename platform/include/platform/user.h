// Windows, the message queue, menus, accelerators, resources, dialogs and
// painting: the services the window code is written against. No toolkit
// type appears here.
#pragma once

#include "platform/wintypes.h"

// ---- classes and windows ------------------------------------------------
WORD RegisterClass(const WNDCLASS* wc);             // 0 when it fails
BOOL UnregisterClass(LPCSTR class_name, HINSTANCE instance);
HWND CreateWindow(LPCSTR class_name, LPCSTR title, DWORD style, int x, int y,
                  int width, int height, HWND parent, HMENU menu,
                  HINSTANCE instance, void* param);  // 0 when it fails
BOOL ShowWindow(HWND hwnd, int show);
void UpdateWindow(HWND hwnd);
BOOL DestroyWindow(HWND hwnd);
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

void GetWindowRect(HWND hwnd, RECT* rect);   // screen coordinates
void GetClientRect(HWND hwnd, RECT* rect);   // (0, 0, width, height)
void ClientToScreen(HWND hwnd, POINT* pt);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
DWORD GetDialogBaseUnits();                  // width in the low word, height in the high

// ---- the message queue --------------------------------------------------
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max);
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exit_code);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);

// ---- resources ----------------------------------------------------------
HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name);
int TranslateAccelerator(HWND hwnd, HACCEL accel, MSG* msg);
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int buffer_size);
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);

// ---- dialogs ------------------------------------------------------------
DLGPROC MakeProcInstance(DLGPROC proc, HINSTANCE instance);
void FreeProcInstance(DLGPROC proc);
int DialogBox(HINSTANCE instance, LPCSTR template_name, HWND owner, DLGPROC proc);
void EndDialog(HWND dialog, int result);
void SetDlgItemText(HWND dialog, int id, LPCSTR text);
int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int buffer_size);

// ---- painting -----------------------------------------------------------
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
void EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
int SetBkMode(HDC hdc, int mode);
int GetDeviceCaps(HDC hdc, int index);
void SetRect(RECT* rect, int left, int top, int right, int bottom);
int DrawText(HDC hdc, LPCSTR text, int length, RECT* rect, UINT format);
