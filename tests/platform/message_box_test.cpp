// The Qt message box: modal over its owner, plain text, the caption and
// icon asked for; while it is up our queue waits and keys are dead.
#include "platform/kernel.h"
#include "platform/qt/qt_backend.h"
#include "test_support/driver.h"
#include "platform/user.h"
#include "shown_window.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const ResourceModule kNone{"TEST", {}, {}, {}, {}, {}};

// The order of events across the window procedure, the timer callback and the box. The test
// compares it as a whole.
std::vector<std::string> g_events;

// Copied out while the box is up, because the box is gone by the time the test checks its
// properties.
struct BoxSeen {
    QString title;
    QString text;
    Qt::TextFormat format;
    QMessageBox::Icon icon;
    QWidget* parent;
};

// While a box is up: look at it, post a message, press F2 at the main
// window, then dismiss the box with Enter.
void while_box_is_up(HWND hwnd, QWidget* main_client, BoxSeen* seen) {
    // MessageBox does not return until the box is dismissed, so this is set up first and fires
    // from the event loop that the box runs. The lambda copies its pointers, as this function has
    // long returned by then.
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no modal box";
            return;
        }
        *seen = {box->windowTitle(), box->text(), box->textFormat(), box->icon(), box->parentWidget()};
        g_events.push_back("box up");
        PostMessage(hwnd, WM_COMMAND, 2, 0);
        // Sent to the native window and not to the widget, so the key takes the path on which Qt
        // holds back input for a window blocked by a modal one.
        QTest::keyClick(main_client->window()->windowHandle(), Qt::Key_F2);
        g_events.push_back("queued " + std::to_string(platform::test::queued_message_count()));
        QTest::keyClick(box, Qt::Key_Return);
    });
}

struct BoxCase {
    const char* name;
    const char* caption;
    UINT type;
    const char* title;
    QMessageBox::Icon icon;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

BoxCase g_case;
BoxSeen g_seen;

// Command 1 opens the box and stays inside MessageBox until it is dismissed. Command 2, posted
// meanwhile, ends the loop, so the test finishes only if that message is delivered afterwards.
LRESULT proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && wParam == 1) {
        g_events.push_back("command 1");
        auto* b = platform::qt::qt_backend();
        while_box_is_up(hwnd, b->widget(hwnd)->findChild<QWidget*>("client"), &g_seen);
        // The ampersand, the tags and the line break would each look different if the box read its
        // text as a label or as markup.
        MessageBox(hwnd, "Fish & chips <b>x</b>\nsecond line", g_case.caption, g_case.type);
        g_events.push_back("box gone");
        return 0;
    }
    if (message == WM_COMMAND && wParam == 2) {
        g_events.push_back("command 2");
        PostQuitMessage(7);
        return 0;
    }
    // The expected list has no such entry, so an F2 that gets through to the window fails the
    // test.
    if (message == WM_KEYDOWN) g_events.push_back("key");
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class QtMessageBoxTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(QtMessageBoxTest, QueueWaitsUntilTheBoxIsDismissed) {
    // Set before the window exists, since the procedure reads the case from this global.
    g_case = GetParam();
    g_events.clear();
    platform::qt::QtBackend backend;
    const MessageBoxPresenter previous = set_message_box_presenter(platform::qt::show_message_box);
    platform::test::reset_windows();
    HWND hwnd = shown_window(platform::create_instance(kNone), proc, "BOXTEST");
    ASSERT_NE(hwnd, nullptr);
    PostMessage(hwnd, WM_COMMAND, 1, 0);

    MSG msg;
    // GetMessage returns 0 for the quit message but still fills msg, so its wParam holds the 7
    // given to PostQuitMessage.
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    set_message_box_presenter(previous);

    EXPECT_EQ(msg.wParam, 7);
    // "queued 1" is command 2, posted under the box; it may run only after "box gone".
    const std::vector<std::string> expected{"command 1", "box up", "queued 1", "box gone", "command 2"};
    EXPECT_EQ(g_events, expected) << "the message posted under the box waits, and F2 never arrives";
    EXPECT_EQ(g_seen.title, QString::fromUtf8(g_case.title));
    EXPECT_EQ(g_seen.text, "Fish & chips <b>x</b>\nsecond line");
    EXPECT_EQ(g_seen.format, Qt::PlainText);
    EXPECT_EQ(g_seen.icon, g_case.icon);
    EXPECT_EQ(g_seen.parent, backend.widget(hwnd));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Done while the local backend still exists, and after the parent check, which needs the
    // window's widget.
    platform::test::reset_windows();
}

// A null caption becomes "Error", while an empty one stays empty. Byte E9 in the last caption is
// not valid UTF-8 by itself, so it is read as Windows-1252.
const BoxCase kBoxes[] = {
    {"NoCaptionGivesErrorStop", nullptr, MB_ICONHAND, "Error", QMessageBox::Critical},
    {"EmptyCaptionStaysEmptyInformation", "", MB_ICONASTERISK, "", QMessageBox::Information},
    {"CaptionAsGivenWarning", "FILE ERROR", MB_ICONEXCLAMATION, "FILE ERROR", QMessageBox::Warning},
    {"Windows1252Caption", "Caf\xe9", MB_OK, "Caf\xc3\xa9", QMessageBox::NoIcon},
};

INSTANTIATE_TEST_SUITE_P(Boxes, QtMessageBoxTest, ::testing::ValuesIn(kBoxes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
