// The command, control and string numbers shared by the resources and the
// window code.
#pragma once

// Commands (WM_COMMAND from the menu and the accelerators)
#define IDM_ABOUT 1050
#define IDM_ANOTHERQUOTE 1100
#define IDM_SEARCH 1150
#define IDM_CLOSE 1200
#define IDM_COPY 1250

// Controls (IDOK 1 and IDCANCEL 2 come with the platform)
#define IDC_KEYWORD 101
#define IDC_TEXT 102
#define IDC_FIND 103

// Dialogs
#define SEARCHDLG 100

// Strings
#define IDS_REGISTER_FAILED 1
#define IDS_CREATE_FAILED 2
