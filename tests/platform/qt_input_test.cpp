// Keys and clicks given to a real window on Qt, as the window procedure
// receives them: which keys were held, the characters made, and what the
// program's accelerator table turns them into. A key held with another
// must not act as that key alone (Ctrl+F2 is not F2).
#include "platform/qt/qt_backend.h"
#include "platform/user.h"
#include "res/KIRVAD.h"
#include "res/resources.h"
#include "shown_window.h"
#include "test_support/driver.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_seen;

std::string held() {
    std::string s;
    if (GetKeyState(VK_SHIFT) < 0) s += " shift";
    if (GetKeyState(VK_CONTROL) < 0) s += " ctrl";
    if (GetKeyState(VK_MENU) < 0) s += " alt";
    return s;
}

// Key-downs, characters, commands and clicks; key-ups and the modifier keys
// themselves are left out.
LRESULT proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const std::string w = std::to_string(wParam);
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (wParam != VK_SHIFT && wParam != VK_CONTROL && wParam != VK_MENU)
            g_seen.push_back((message == WM_KEYDOWN ? "keydown " : "syskeydown ") + w + held());
        break;
    case WM_CHAR: g_seen.push_back("char " + w); break;
    case WM_SYSCHAR: g_seen.push_back("syschar " + w); break;
    case WM_COMMAND: g_seen.push_back("command " + w); break;
    case WM_LBUTTONDOWN: g_seen.push_back("lbuttondown " + w); break;
    case WM_LBUTTONUP: g_seen.push_back("lbuttonup " + w); break;
    case WM_RBUTTONDOWN: g_seen.push_back("rbuttondown " + w); break;
    default: break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

struct InputCase {
    const char* name;
    std::function<void(QWidget* client)> give;
    std::vector<std::string> seen;
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class QtInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(QtInput, ReachesTheWindowProcedureAsTheTableSays) {
    g_seen.clear();
    platform::qt::QtBackend backend;
    platform::test::reset_windows();
    const HINSTANCE instance = platform::create_instance(zidodi_resources);
    HWND hwnd = shown_window(instance, proc, "INPUTTEST");
    ASSERT_NE(hwnd, nullptr);
    const HACCEL accel = LoadAccelerators(instance, "zidodi");
    ASSERT_NE(accel, nullptr);
    QWidget* client = backend.widget(hwnd)->findChild<QWidget*>("client");
    ASSERT_NE(client, nullptr);

    GetParam().give(client);
    // Qt has delivered the events; the loop runs until the queue is empty,
    // characters made on the way included.
    MSG msg;
    while (platform::test::queued_message_count() > 0) {
        ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
        if (TranslateAccelerator(hwnd, accel, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    EXPECT_EQ(g_seen, GetParam().seen);
    platform::test::reset_windows();
}

const std::string kF2 = std::to_string(VK_F2);
const std::string kEsc = std::to_string(VK_ESCAPE);

void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m) { QTest::keyClick(w, k, m); }
void click(QWidget* w, Qt::MouseButton b, Qt::KeyboardModifiers m) { QTest::mouseClick(w, b, m, QPoint(20, 20)); }

const InputCase kInputs[] = {
    {"F2", [](QWidget* w) { key(w, Qt::Key_F2, Qt::NoModifier); }, {"command " + std::to_string(IDM_ANOTHERQUOTE)}},
    {"CtrlF2", [](QWidget* w) { key(w, Qt::Key_F2, Qt::ControlModifier); }, {"keydown " + kF2 + " ctrl"}},
    {"ShiftEsc", [](QWidget* w) { key(w, Qt::Key_Escape, Qt::ShiftModifier); },
     {"command " + std::to_string(IDM_CLOSE)}},
    {"CtrlShiftEsc", [](QWidget* w) { key(w, Qt::Key_Escape, Qt::ShiftModifier | Qt::ControlModifier); },
     {"keydown " + kEsc + " shift ctrl", "char " + kEsc}},
    {"ShiftLetter", [](QWidget* w) { key(w, Qt::Key_Q, Qt::ShiftModifier); }, {"keydown 81 shift", "char 81"}},
    {"AltLetter", [](QWidget* w) { key(w, Qt::Key_Q, Qt::AltModifier); }, {"syskeydown 81 alt", "syschar 113"}},
    {"Click", [](QWidget* w) { click(w, Qt::LeftButton, Qt::NoModifier); }, {"lbuttondown 0", "lbuttonup 0"}},
    {"ShiftClick", [](QWidget* w) { click(w, Qt::LeftButton, Qt::ShiftModifier); },
     {"lbuttondown 4", "lbuttonup 4"}},
    {"CtrlRightClick", [](QWidget* w) { click(w, Qt::RightButton, Qt::ControlModifier); }, {"rbuttondown 8"}},
};

INSTANTIATE_TEST_SUITE_P(Keys, QtInput, ::testing::ValuesIn(kInputs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
