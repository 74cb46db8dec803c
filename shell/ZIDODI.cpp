// ZIDODI: registers the class, creates the fixed-size main window hidden,
// loads the collection, then shows the window and runs the message loop.
// The main window draws the current quote and carries out the commands;
// About and Search open their modal dialogs.
#include "shell/ZIDODI.h"

#include "platform/kernel.h"
#include "platform/user.h"
#include "quote/messages.h"
#include "quote/quote.h"
#include "res/KIRVAD.h"
#include "res/main_window.h"

#include <cstdio>
#include <cstring>

HWND hWndMain;
char str[255];
char szAppName[20];
HINSTANCE hInst;
HACCEL hAccel;
char szString[128];
DWORD nWndunits;
short nWndx, nWndy;
short nX, nY, nWidth, nHeight;
char SearchWord[MAXKEYWORD + 1];
DLGPROC lpfnKIRVADMsgProc;
DLGPROC lpfnSEARCHMsgProc;

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR /*lpszCmdLine*/, int nCmdShow) {
    MSG msg;
    int nRc;

    std::strcpy(szAppName, "ZIDODI");
    hInst = hInstance;
    if (!hPrevInstance) {
        if ((nRc = nCwRegisterClasses()) == -1) {
            LoadString(hInst, IDS_REGISTER_FAILED, szString, sizeof(szString));
            MessageBox(nullptr, szString, nullptr, MB_ICONEXCLAMATION);
            return nRc;
        }
    }

    // Position and size in dialog units of the system font: 61, 50 and the
    // main window's size.
    nWndunits = GetDialogBaseUnits();
    nWndx = static_cast<short>(LOWORD(nWndunits));
    nWndy = static_cast<short>(HIWORD(nWndunits));
    nX = static_cast<short>((nWndx * 61) / 4);
    nY = static_cast<short>((nWndy * 50) / 8);
    nWidth = static_cast<short>((nWndx * kMainWindowWidthUnits) / 4);
    nHeight = static_cast<short>((nWndy * kMainWindowHeightUnits) / 8);

    hWndMain = CreateWindow(szAppName, "KIRVA", kMainWindowStyle, nX, nY, nWidth, nHeight, nullptr, nullptr, hInst,
                            nullptr);
    if (hWndMain == nullptr) {
        LoadString(hInst, IDS_CREATE_FAILED, szString, sizeof(szString));
        MessageBox(nullptr, szString, nullptr, MB_ICONEXCLAMATION);
        return 2;
    }

    load_messages = {hWndMain, str, sizeof str};
    if (GetQuote() == 1) {
        // Only a failed open is reported here; the other failures showed
        // their own box inside GetQuote.
        if (OfStruct.nErrCode != 0) {
            open_error_text(str, sizeof(str), OfStruct.nErrCode, OpenName);
            MessageBox(hWndMain, str, "FILE ERROR", MB_ICONHAND);
        }
        DestroyWindow(hWndMain);
        PostQuitMessage(0);
    } else {
        ShowWindow(hWndMain, nCmdShow);
        hAccel = LoadAccelerators(hInst, szAppName);
        UpdateWindow(hWndMain);
    }

    while (GetMessage(&msg, nullptr, 0, 0)) {
        if (!TranslateAccelerator(hWndMain, hAccel, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    CwUnRegisterClasses();
    return msg.wParam;
}

LRESULT WndProc(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam) {
    HDC hDC;
    PAINTSTRUCT ps;
    RECT rcTextBox;

    switch (Message) {
    case WM_COMMAND:
        switch (wParam) {
        case IDM_ABOUT:
            lpfnKIRVADMsgProc = MakeProcInstance(KIRVADMsgProc, hInst);
            DialogBox(hInst, "ABOUT", hWnd, lpfnKIRVADMsgProc);
            FreeProcInstance(lpfnKIRVADMsgProc);
            break;
        case IDM_SEARCH:
            lpfnSEARCHMsgProc = MakeProcInstance(SEARCHMsgProc, hInst);
            DialogBox(hInst, MAKEINTRESOURCE(SEARCHDLG), hWnd, lpfnSEARCHMsgProc);
            FreeProcInstance(lpfnSEARCHMsgProc);
            // Found or not, the window shows szText again at once.
            InvalidateRect(hWnd, nullptr, TRUE);
            UpdateWindow(hWnd);
            break;
        case IDM_ANOTHERQUOTE:
            PickQuote(QUOTE_RANDOM);
            InvalidateRect(hWnd, nullptr, TRUE);
            UpdateWindow(hWnd);
            break;
        case IDM_CLOSE:
            SendMessage(hWnd, WM_CLOSE, 0, 0);
            break;
        case IDM_COPY:
            CopyQuote(hWnd);
            break;
        default:
            return DefWindowProc(hWnd, Message, wParam, lParam);
        }
        break;

    // Nothing to do when the window is made, moved or sized: its size is
    // fixed, and the paint reads everything it needs when WM_PAINT comes.
    case WM_CREATE:
    case WM_MOVE:
    case WM_SIZE:
        break;

    case WM_PAINT:
        hDC = BeginPaint(hWnd, &ps);
        SetBkMode(hDC, TRANSPARENT);
        // The box and flags are main_window.h's, which the window-fit
        // helper lays quotes out by as well.
        rcTextBox = MainWindowTextBox(GetDeviceCaps(hDC, LOGPIXELSX), GetDeviceCaps(hDC, LOGPIXELSY), nWidth, nHeight);
        DrawText(hDC, szText, static_cast<int>(std::strlen(szText)), &rcTextBox, kMainWindowTextFormat);
        EndPaint(hWnd, &ps);
        break;

    case WM_CLOSE:
        DestroyWindow(hWnd);
        if (hWnd == hWndMain) PostQuitMessage(0);
        break;

    default:
        return DefWindowProc(hWnd, Message, wParam, lParam);
    }
    return 0L;
}

int nCwRegisterClasses() {
    WNDCLASS wndclass;
    std::memset(&wndclass, 0, sizeof(WNDCLASS));
    wndclass.style = CS_HREDRAW | CS_VREDRAW | CS_BYTEALIGNWINDOW;
    wndclass.lpfnWndProc = WndProc;
    wndclass.cbClsExtra = 0;
    wndclass.cbWndExtra = 0;
    wndclass.hInstance = hInst;
    wndclass.hIcon = LoadIcon(hInst, szAppName);
    wndclass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wndclass.hbrBackground = colour_brush(COLOR_WINDOW + 1);
    wndclass.lpszMenuName = szAppName;
    wndclass.lpszClassName = szAppName;
    if (!RegisterClass(&wndclass)) return -1;
    return 0;
}

void CwUnRegisterClasses() { UnregisterClass(szAppName, hInst); }

// A blank line holds nothing but spaces and tabs.
static BOOL IsBlankLine(const char* lpLine, const char* lpEnd) {
    for (; lpLine < lpEnd; lpLine++)
        if (*lpLine != ' ' && *lpLine != '\t') return FALSE;
    return TRUE;
}

void CopyQuote(HWND hWnd) {
    const char* lpFirst = szText;
    const char* lpLast = szText + std::strlen(szText);
    const char* lpLine;
    HANDLE hMem;
    char* lpMem;

    // The blank that "* " puts between the '*' and the first word belongs
    // to the collection's layout, not to the quote...
    if (*lpFirst == ' ') lpFirst++;
    // ...blank lines before the quote are left out, each with its line break...
    while ((lpLine = std::strpbrk(lpFirst, "\r\n")) != nullptr && IsBlankLine(lpFirst, lpLine))
        lpFirst = lpLine + ((lpLine[0] == '\r' && lpLine[1] == '\n') ? 2 : 1);
    // ...and so are those after it, each with the line break before it.
    while (lpLast > lpFirst) {
        lpLine = lpLast;
        while (lpLine > lpFirst && lpLine[-1] != '\r' && lpLine[-1] != '\n') lpLine--;
        if (!IsBlankLine(lpLine, lpLast)) break;
        lpLast = lpLine;
        if (lpLast > lpFirst && lpLast[-1] == '\n') lpLast--;
        if (lpLast > lpFirst && lpLast[-1] == '\r') lpLast--;
    }

    hMem = LocalAlloc(LMEM_MOVEABLE, static_cast<UINT>(lpLast - lpFirst) + 1);
    if (hMem == nullptr) return;
    lpMem = LocalLock(hMem);
    std::memcpy(lpMem, lpFirst, static_cast<std::size_t>(lpLast - lpFirst));
    lpMem[lpLast - lpFirst] = '\0';
    LocalUnlock(hMem);
    if (!OpenClipboard(hWnd)) {
        LocalFree(hMem);
        return;
    }
    EmptyClipboard();
    SetClipboardData(CF_TEXT, hMem);
    CloseClipboard();
}

// The About dialog: it only shows the credits.
BOOL KIRVADMsgProc(HWND hWndDlg, UINT Message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (Message) {
    case WM_INITDIALOG:
        cwCenter(hWndDlg, 0);
        break;
    case WM_CLOSE:
        PostMessage(hWndDlg, WM_COMMAND, IDCANCEL, 0L);
        break;
    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
            EndDialog(hWndDlg, TRUE);
            break;
        case IDCANCEL:
            EndDialog(hWndDlg, FALSE);
            break;
        }
        break;
    default:
        return FALSE;
    }
    return TRUE;
}

// The Search dialog: "Find" runs the find-next search with the key word
// and closes the dialog, found or not. Enter (IDOK) does nothing.
BOOL SEARCHMsgProc(HWND hWndDlg, UINT Message, WPARAM wParam, LPARAM /*lParam*/) {
    short number;

    switch (Message) {
    case WM_INITDIALOG:
        cwCenter(hWndDlg, 0);
        SetDlgItemText(hWndDlg, IDC_KEYWORD, SearchWord);
        break;
    case WM_CLOSE:
        PostMessage(hWndDlg, WM_COMMAND, IDCANCEL, 0L);
        break;
    case WM_COMMAND:
        switch (wParam) {
        case IDC_KEYWORD:
            break;
        case IDC_FIND:
            GetDlgItemText(hWndDlg, IDC_KEYWORD, SearchWord, sizeof(SearchWord));
            number = StringSearch(SearchWord, pEditBuffer);
            if (number != QUOTE_NOT_FOUND) {
                PickQuote(number);
            } else {
                std::snprintf(str, sizeof(str), "No quotes were found\ncontaining \"%s\"", SearchWord);
                MessageBox(hWndDlg, str, "", MB_ICONASTERISK);
            }
            // Through the queue, so the dialog closes after the box is gone.
            PostMessage(hWndDlg, WM_COMMAND, IDCANCEL, 0L);
            break;
        case IDCANCEL:
            EndDialog(hWndDlg, FALSE);
            break;
        }
        break;
    default:
        return FALSE;
    }
    return TRUE;
}

void cwCenter(HWND hWnd, int top) {
    POINT pt;
    RECT swp;
    RECT rParent;
    short iwidth, iheight;

    GetWindowRect(hWnd, &swp);
    GetClientRect(hWndMain, &rParent);
    iwidth = static_cast<short>(swp.right - swp.left);
    iheight = static_cast<short>(swp.bottom - swp.top);
    pt.x = static_cast<short>(static_cast<short>(rParent.right - rParent.left) / 2);
    pt.y = static_cast<short>(static_cast<short>(rParent.bottom - rParent.top) / 2);
    ClientToScreen(hWndMain, &pt);
    pt.x = static_cast<short>(pt.x - iwidth / 2);
    pt.y = static_cast<short>(pt.y - iheight / 2);
    if (top) pt.y = static_cast<short>(pt.y + top);
    MoveWindow(hWnd, pt.x, pt.y, iwidth, iheight, FALSE);
}
