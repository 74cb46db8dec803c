// The two dialog templates, in dialog units of their 8-point "Helv" font.
// Controls are listed in tab order; the first tab stop gets the focus.
#include "res/KIRVAD.h"
#include "res/resources_parts.h"

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kControl = WS_CHILD | WS_VISIBLE;

// ABOUT: the credits, the " OK" button (a leading blank) and the icon.
constexpr DialogItemTemplate kAboutItems[] = {
    {"BUTTON", " OK", IDOK, 20, 66, 22, 14, kControl | WS_TABSTOP | BS_PUSHBUTTON},
    {"STATIC",
     "KIRVA (Keeper of Inspiring Remarks, Verses and Adages) is a FREE program, written and given away "
     "by the KIRVA team. Please send your ideas and suggestions to the KIRVA team. "
     "Keep Coming Back, and Pass This On!",
     IDC_TEXT, 9, 10, 137, 48, kControl | WS_GROUP | SS_LEFT},
    {"STATIC", "MyIcon", -1, 106, 60, 16, 21, kControl | SS_ICON},
};

// 100 (SEARCHDLG): the key word field under its label, and "Find".
constexpr DialogItemTemplate kSearchItems[] = {
    {"BUTTON", "Find", IDC_FIND, 60, 33, 40, 14, kControl | WS_TABSTOP | BS_PUSHBUTTON},
    {"EDIT", "", IDC_KEYWORD, 26, 17, 109, 12, kControl | WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL},
    {"STATIC", "Key Word or Phrase:", IDC_TEXT, 26, 5, 100, 8, kControl | WS_GROUP | SS_LEFT},
};

}  // namespace

const DialogTemplate zidodi_dialogs[] = {
    {{"ABOUT", 0}, "ABOUT KIRVA", "Helv", 8, kDialogStyle, 78, 28, 152, 86, kAboutItems},
    {{nullptr, SEARCHDLG}, "Search Word", "Helv", 8, kDialogStyle, 67, 60, 160, 49, kSearchItems},
};
const int zidodi_dialog_count = 2;
