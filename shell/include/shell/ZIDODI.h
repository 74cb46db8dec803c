// The window shell: start-up, the main window's procedure, and the class
// registration, over the platform's window services.
#pragma once

#include "platform/wintypes.h"

extern char szAppName[20];
extern HINSTANCE hInst;
extern HACCEL hAccel;
extern char szString[128];
extern DWORD nWndunits;
extern short nWndx, nWndy;
extern short nX, nY, nWidth, nHeight;

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpszCmdLine, int nCmdShow);
LRESULT WndProc(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam);
int nCwRegisterClasses();
void CwUnRegisterClasses();
