// The modal dialog service on a scripted backend: the program's templates
// in pixels of a known dialog font, the run of DialogBox around its
// procedure, the controls' text and notifications, and cwCenter's placing.
#include "../platform/fake_backend.h"

#include "platform/backend.h"
#include "platform/user.h"
#include "quote/quote.h"
#include "res/KIRVAD.h"
#include "res/resources.h"
#include "shell/ZIDODI.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::ostream& operator<<(std::ostream& os, const RECT& r) {
    return os << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}

namespace {

struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// What the procedure under test was given, and what it does with it.
std::vector<Seen> g_seen;
BOOL g_init_result = TRUE;
std::function<void(HWND)> g_on_init;
std::function<BOOL(HWND, WPARAM)> g_on_command;

BOOL recording_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    g_seen.push_back({message, wParam, lParam});
    if (message == WM_INITDIALOG) {
        if (g_on_init) g_on_init(dialog);
        return g_init_result;
    }
    if (message == WM_COMMAND) {
        if (g_on_command) return g_on_command(dialog, wParam);
        return TRUE;
    }
    return FALSE;
}

LRESULT main_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class DialogCore : public ::testing::Test {
protected:
    void SetUp() override {
        g_seen.clear();
        g_init_result = TRUE;
        g_on_init = {};
        g_on_command = {};
        instance = platform::create_instance(zidodi_resources);
        WNDCLASS wc{};
        wc.lpfnWndProc = main_proc;
        wc.hInstance = instance;
        wc.lpszClassName = "DLGTEST";
        ASSERT_NE(RegisterClass(&wc), 0);
    }
    void TearDown() override { hWndMain = nullptr; }

    HWND make_main(int x, int y, int width, int height) {
        hWndMain = CreateWindow("DLGTEST", "KIRVA", WS_CAPTION | WS_SYSMENU, x, y, width, height, nullptr,
                                nullptr, instance, nullptr);
        return hWndMain;
    }

    std::vector<UINT> commands() const {
        std::vector<UINT> out;
        for (const Seen& s : g_seen)
            if (s.message == WM_COMMAND) out.push_back(s.wParam);
        return out;
    }

    FakeBackend backend;
    HINSTANCE instance = nullptr;
};

// With a 6 x 13 dialog font a horizontal unit is 6/4 pixel and a vertical
// one 13/8, each coordinate and size truncated on its own. The icon
// control keeps its place but takes the icon's 32 x 32.
TEST_F(DialogCore, EachControlOfBothTemplatesLandsWhereItsDialogUnitsSay) {
    struct Control {
        int id;
        platform::ControlKind kind;
        std::string text;
        RECT rect;
        std::string label;
    };
    struct Case {
        LPCSTR name;
        std::string caption;
        int client_width, client_height;
        std::vector<Control> controls;
    };
    const std::string about_text = std::string(zidodi_resources.dialogs[0].items[1].text);
    const Case cases[] = {
        {"ABOUT",
         "ABOUT KIRVA",
         228,
         139,
         {{IDOK, platform::ControlKind::button, " OK", {30, 107, 63, 129}, "OK"},
          {IDC_TEXT, platform::ControlKind::static_text, about_text, {13, 16, 218, 94}, about_text},
          {-1, platform::ControlKind::icon, "MyIcon", {159, 97, 191, 129}, ""}}},
        {MAKEINTRESOURCE(SEARCHDLG),
         "Search Word",
         240,
         79,
         {{IDC_FIND, platform::ControlKind::button, "Find", {90, 53, 150, 75}, "Find"},
          {IDC_KEYWORD, platform::ControlKind::edit, "", {39, 27, 202, 46}, "Key Word or Phrase:"},
          {IDC_TEXT, platform::ControlKind::static_text, "Key Word or Phrase:", {39, 8, 189, 21},
           "Key Word or Phrase:"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        backend.dialogs.clear();
        backend.fonts.clear();
        g_on_init = [](HWND dialog) { EndDialog(dialog, 0); };
        ASSERT_EQ(DialogBox(instance, c.name, nullptr, recording_proc), 0);
        ASSERT_EQ(backend.dialogs.size(), 1u);
        EXPECT_EQ(backend.fonts, (std::vector<std::pair<std::string, int>>{{"Helv", 8}}));
        const platform::DialogSetup& d = backend.dialogs[0];
        EXPECT_EQ(d.caption, c.caption);
        EXPECT_EQ(d.frame.right - d.frame.left, c.client_width);
        EXPECT_EQ(d.frame.bottom - d.frame.top, c.client_height);
        EXPECT_EQ(d.style & WS_VISIBLE, 0u) << "made hidden, shown after WM_INITDIALOG";
        ASSERT_EQ(d.controls.size(), c.controls.size());
        for (std::size_t i = 0; i < c.controls.size(); ++i) {
            SCOPED_TRACE(c.controls[i].text);
            EXPECT_EQ(d.controls[i].id, c.controls[i].id);
            EXPECT_EQ(d.controls[i].kind, c.controls[i].kind);
            EXPECT_EQ(d.controls[i].text, c.controls[i].text);
            EXPECT_EQ(d.controls[i].rect, c.controls[i].rect);
            EXPECT_EQ(d.controls[i].label, c.controls[i].label);
        }
    }
}

// The template's place is from the owner's client area; the frame this
// layer assumes (a 1-pixel border, a caption of the font height + 4) lies
// around the client area the template sizes.
TEST_F(DialogCore, TheDialogStartsAtItsTemplatePlaceOverTheOwnersClientArea) {
    const HWND main = make_main(100, 80, 400, 300);
    ASSERT_NE(main, nullptr);
    RECT outer{};
    g_on_init = [&](HWND dialog) {
        GetWindowRect(dialog, &outer);
        EndDialog(dialog, 0);
    };
    DialogBox(instance, "ABOUT", main, recording_proc);
    // Client of the main window: (101, 121); ABOUT at (78, 28) units = (117, 45) px.
    EXPECT_EQ(backend.dialogs.at(0).frame, (RECT{218, 166, 446, 305}));
    EXPECT_EQ(outer, (RECT{217, 145, 447, 306}));
}

TEST_F(DialogCore, DialogBoxDisablesTheOwnerRunsTheProcedureAndReturnsTheEndValue) {
    const HWND main = make_main(0, 0, 400, 300);
    HWND dialog = nullptr;
    bool owner_enabled_in_dialog = true;
    g_on_init = [&](HWND d) {
        dialog = d;
        owner_enabled_in_dialog = IsWindowEnabled(main);
    };
    g_on_command = [](HWND d, WPARAM id) {
        if (id == IDC_FIND) EndDialog(d, 42);
        return TRUE;
    };
    backend.events.push_back([&] {
        EXPECT_TRUE(IsWindowVisible(dialog)) << "shown once WM_INITDIALOG is done";
        platform::on_dialog_command(dialog, IDC_KEYWORD, nullptr);
    });
    backend.events.push_back([&] { platform::on_dialog_command(dialog, IDC_FIND, GetDlgItem(dialog, IDC_FIND)); });

    EXPECT_EQ(DialogBox(instance, MAKEINTRESOURCE(SEARCHDLG), main, recording_proc), 42);
    EXPECT_FALSE(owner_enabled_in_dialog);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_FALSE(IsWindow(dialog)) << "destroyed";
    EXPECT_FALSE(IsWindow(GetDlgItem(dialog, IDC_FIND)));
    ASSERT_FALSE(g_seen.empty());
    EXPECT_EQ(g_seen.front().message, WM_INITDIALOG);
    EXPECT_EQ(commands(), (std::vector<UINT>{IDC_KEYWORD, IDC_FIND}));
    EXPECT_TRUE(backend.events.empty());
}

// A non-zero WM_INITDIALOG focuses the first tab stop ("Find", " OK");
// zero leaves the focus alone.
TEST_F(DialogCore, TheFirstTabStopGetsTheFocusOnlyWhenInitDialogSaysSo) {
    struct Case {
        LPCSTR name;
        BOOL init_result;
        int focused_id;  // 0: nothing focused
    };
    for (const Case c : {Case{"ABOUT", TRUE, IDOK}, Case{MAKEINTRESOURCE(SEARCHDLG), TRUE, IDC_FIND},
                         Case{MAKEINTRESOURCE(SEARCHDLG), FALSE, 0}}) {
        backend.focused.clear();
        g_init_result = c.init_result;
        HWND expected = nullptr;
        g_on_init = [&](HWND d) {
            if (c.focused_id) expected = GetDlgItem(d, c.focused_id);
            PostMessage(d, WM_COMMAND, IDCANCEL, 0);
        };
        g_on_command = [](HWND d, WPARAM id) { return id == IDCANCEL ? EndDialog(d, 0) : TRUE; };
        DialogBox(instance, c.name, nullptr, recording_proc);
        if (c.focused_id)
            EXPECT_EQ(backend.focused, std::vector<HWND>{expected});
        else
            EXPECT_TRUE(backend.focused.empty());
    }
}

// Found or not, once the Search dialog has gone the window procedure itself
// invalidates the main window and has it painted at once, with no toolkit to
// repaint anything on its own; leaving the dialog with Esc (nothing
// searched) shows it.
TEST_F(DialogCore, TheShellRepaintsTheMainWindowOnceTheSearchDialogHasGone) {
    const HWND main = make_main(0, 0, 400, 300);
    ShowWindow(main, SW_SHOWNORMAL);
    UpdateWindow(main);
    hInst = instance;
    // The toolkit's calls as the dialog is left, and once WndProc is done.
    struct Calls {
        int invalidations, paints_now, destroyed;
    };
    const auto calls = [this] { return Calls{backend.invalidations, backend.paints_now, backend.destroyed}; };
    Calls in_dialog{};
    HWND dialog = nullptr;
    backend.events.push_back([&] {
        ASSERT_FALSE(backend.dialogs.empty());
        dialog = backend.dialogs.back().hwnd;
        in_dialog = calls();
        platform::on_dialog_command(dialog, IDCANCEL, nullptr);
    });
    WndProc(main, WM_COMMAND, IDM_SEARCH, 0);
    hInst = nullptr;
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(IsWindow(dialog));
    const Calls after = calls();
    EXPECT_EQ(after.destroyed, in_dialog.destroyed + 1) << "the dialog";
    EXPECT_EQ(after.invalidations, in_dialog.invalidations + 1) << "the main window invalidated";
    EXPECT_EQ(after.paints_now, in_dialog.paints_now + 1) << "and painted at once";
}

TEST_F(DialogCore, DialogBoxFailsWithMinusOneAndLeavesTheOwnerEnabled) {
    const HWND main = make_main(0, 0, 400, 300);
    EXPECT_EQ(DialogBox(instance, "NOSUCH", main, recording_proc), -1);
    EXPECT_EQ(DialogBox(instance, "ABOUT", main, nullptr), -1);
    backend.refuse_windows = true;
    EXPECT_EQ(DialogBox(instance, "ABOUT", main, recording_proc), -1);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_TRUE(g_seen.empty()) << "no procedure runs for a dialog that was never made";
}

// Quitting while a dialog is up ends the dialog, and the quit message goes
// on to the main loop.
TEST_F(DialogCore, AQuitMessageEndsTheDialogAndIsPassedOn) {
    backend.events.push_back([] { PostQuitMessage(5); });
    EXPECT_EQ(DialogBox(instance, "ABOUT", nullptr, recording_proc), -1);
    MSG msg;
    backend.events.clear();
    EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.wParam, 5);
}

// The title bar's close asks the procedure with WM_CLOSE; one that leaves
// it gets IDCANCEL, as Esc gives.
TEST_F(DialogCore, TheTitleBarCloseBecomesWmCloseAndUnhandledIdCancel) {
    HWND dialog = nullptr;
    g_on_init = [&](HWND d) { dialog = d; };
    g_on_command = [](HWND d, WPARAM id) { return id == IDCANCEL ? EndDialog(d, 7) : TRUE; };
    backend.events.push_back([&] { platform::on_close_request(dialog); });
    EXPECT_EQ(DialogBox(instance, "ABOUT", nullptr, recording_proc), 7);
    std::vector<UINT> messages;
    for (const Seen& s : g_seen) messages.push_back(s.message);
    EXPECT_EQ(messages, (std::vector<UINT>{WM_INITDIALOG, WM_SYSCOMMAND, WM_CLOSE, WM_COMMAND}));
    EXPECT_EQ(commands(), std::vector<UINT>{IDCANCEL});
}

// Typing keeps the field's bytes in the core and tells the dialog with
// EN_CHANGE; SetDlgItemText passes the text on as it is shown.
TEST_F(DialogCore, EditFieldTextGoesBothWaysWithItsNotifications) {
    HWND dialog = nullptr, field = nullptr;
    g_on_init = [&](HWND d) {
        dialog = d;
        field = GetDlgItem(d, IDC_KEYWORD);
        SetDlgItemText(d, IDC_KEYWORD, "caf\xE9");  // Windows-1252
    };
    std::string read;
    g_on_command = [&](HWND d, WPARAM id) {
        if (id == IDC_FIND) {
            char buffer[64];
            GetDlgItemText(d, IDC_KEYWORD, buffer, sizeof buffer);
            read = buffer;
            EndDialog(d, 0);
        }
        return TRUE;
    };
    backend.events.push_back([&] { platform::on_edit_changed(field, "na\xC3\xAFve"); });
    backend.events.push_back([&] { platform::on_dialog_command(dialog, IDC_FIND, GetDlgItem(dialog, IDC_FIND)); });
    DialogBox(instance, MAKEINTRESOURCE(SEARCHDLG), nullptr, recording_proc);

    EXPECT_EQ(backend.texts, (std::vector<std::pair<HWND, std::string>>{{field, "caf\xC3\xA9"}}));
    EXPECT_EQ(read, "na\xC3\xAFve");
    std::vector<std::pair<UINT, WORD>> notes;
    for (const Seen& s : g_seen)
        if (s.message == WM_COMMAND) notes.emplace_back(s.wParam, HIWORD(static_cast<DWORD>(s.lParam)));
    // One for SetDlgItemText, one for the typing, then the click.
    EXPECT_EQ(notes, (std::vector<std::pair<UINT, WORD>>{
                         {IDC_KEYWORD, EN_CHANGE}, {IDC_KEYWORD, EN_CHANGE}, {IDC_FIND, BN_CLICKED}}));
}

TEST_F(DialogCore, GetDlgItemTextCutsToTheLimitWithoutSplittingACharacter) {
    struct Case {
        const char* name;
        std::string text;
        int limit;
        std::string expected;
    };
    const std::string a63(63, 'a');
    const Case cases[] = {
        {"shorter than the limit", "apple", 64, "apple"},
        {"exactly 63", a63, 64, a63},
        {"70 cut to 63", a63 + "bbbbbbb", 64, a63},
        {"a two-byte letter across the cut", std::string(62, 'a') + "\xC3\xA9", 64, std::string(62, 'a')},
        {"Windows-1252 cut at the limit", std::string(62, 'a') + "\xE9\xE9", 64, std::string(62, 'a') + "\xE9"},
        {"room for the NUL only", "apple", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string got = "untouched";
        int count = -1;
        g_on_init = [&](HWND d) {
            SetDlgItemText(d, IDC_KEYWORD, c.text.c_str());
            char buffer[80];
            std::memset(buffer, 'x', sizeof buffer);
            count = GetDlgItemText(d, IDC_KEYWORD, buffer, c.limit);
            got = std::string(buffer, std::strlen(buffer));
            EndDialog(d, 0);
        };
        DialogBox(instance, MAKEINTRESOURCE(SEARCHDLG), nullptr, recording_proc);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(count, static_cast<int>(c.expected.size()));
    }
}

// cwCenter puts the dialog's outer rectangle over the centre of the main
// window's client area, halves truncated, and keeps it on no screen.
TEST_F(DialogCore, CwCenterCentresOnTheMainWindowsClientArea) {
    struct Case {
        const char* name;
        RECT main;   // outer, as created
        int top;
        RECT expected;
    };
    // ABOUT's outer size with the 6 x 13 font: 230 x 161. The main window's
    // client area is its outer rectangle less 1 each side, the 20-pixel
    // caption and the 20-pixel menu bar of the scripted backend.
    const Case cases[] = {
        {"client (101,121) 398 x 258", {100, 80, 500, 380}, 0, {185, 170, 415, 331}},
        {"odd client 399 x 259 truncates", {100, 80, 501, 381}, 0, {185, 170, 415, 331}},
        {"top moves it down", {100, 80, 500, 380}, 10, {185, 180, 415, 341}},
        {"a small main window leaves it off screen", {0, 0, 100, 80}, 0, {-65, -20, 165, 141}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND main = make_main(c.main.left, c.main.top, c.main.right - c.main.left, c.main.bottom - c.main.top);
        RECT got{};
        g_on_init = [&](HWND d) {
            cwCenter(d, c.top);
            GetWindowRect(d, &got);
            EndDialog(d, 0);
        };
        DialogBox(instance, "ABOUT", main, recording_proc);
        EXPECT_EQ(got, c.expected);
        DestroyWindow(main);
    }
}

// Where the window manager has framed the owner, a dialog with a title bar
// is taken to be framed alike: cwCenter centres the frame the user sees,
// and the toolkit is told where that frame's top-left goes. The dialog's
// client area keeps its size (ABOUT's: 228 x 139).
TEST_F(DialogCore, ADialogIsFramedAsTheWindowManagerFramesItsOwner) {
    struct Case {
        const char* name;
        std::optional<RECT> wm_frame;   // left, top, right, bottom
        RECT outer;                     // after cwCenter, told to the toolkit
        RECT drawn;                     // what the toolkit draws
    };
    // The main window's client area, (101, 121) 398 x 258, has its centre at (300, 250).
    const Case cases[] = {
        {"no frame known: the frame this layer assumes", std::nullopt, {185, 170, 415, 331}, {186, 191, 414, 330}},
        {"a 41-pixel title bar and no border", RECT{0, 41, 0, 0}, {186, 160, 414, 340}, {186, 201, 414, 340}},
        {"a 2-pixel border and an 18-pixel title bar", RECT{2, 18, 2, 2}, {184, 171, 416, 330}, {186, 189, 414, 328}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND main = make_main(100, 80, 400, 300);
        backend.wm_frame = c.wm_frame;
        backend.placed.clear();
        backend.placed_outer.clear();
        RECT got{};
        g_on_init = [&](HWND d) {
            cwCenter(d, 0);
            GetWindowRect(d, &got);
            EndDialog(d, 0);
        };
        DialogBox(instance, "ABOUT", main, recording_proc);
        EXPECT_EQ(got, c.outer);
        ASSERT_FALSE(backend.placed_outer.empty());
        EXPECT_EQ(backend.placed_outer.back(), c.outer);
        EXPECT_EQ(backend.placed.back(), c.drawn);
        backend.wm_frame.reset();
        DestroyWindow(main);
    }
}

}  // namespace
