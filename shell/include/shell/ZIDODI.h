// The window shell: start-up, the main window's procedure, and the class
// registration, over the platform's window services.
#pragma once

#include "platform/wintypes.h"
#include "quote/quote.h"

// The main window (0 until it is made, and if it cannot be); it also owns
// the load's boxes.
extern HWND hWndMain;
// Scratch buffer every message text is formatted into before it is shown.
extern char str[255];
extern char szAppName[20];
extern HINSTANCE hInst;
extern HACCEL hAccel;
extern char szString[128];
extern DWORD nWndunits;
extern short nWndx, nWndy;
extern short nX, nY, nWidth, nHeight;

// The key word last read from the Search dialog; it pre-fills the next one.
extern char SearchWord[MAXKEYWORD + 1];
extern DLGPROC lpfnKIRVADMsgProc;
extern DLGPROC lpfnSEARCHMsgProc;

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpszCmdLine, int nCmdShow);
LRESULT WndProc(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam);
int nCwRegisterClasses();
void CwUnRegisterClasses();
// Puts the quote shown on the clipboard as text, without the blank lines
// before and after it.
void CopyQuote(HWND hWnd);
// The dialog procedures of the About and Search dialogs.
BOOL KIRVADMsgProc(HWND hWndDlg, UINT Message, WPARAM wParam, LPARAM lParam);
BOOL SEARCHMsgProc(HWND hWndDlg, UINT Message, WPARAM wParam, LPARAM lParam);
// Moves hWnd over the centre of the main window's client area, top pixels
// lower when top is not 0.
void cwCenter(HWND hWnd, int top);
