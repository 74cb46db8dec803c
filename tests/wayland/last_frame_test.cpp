// A window on Wayland goes only once the compositor has answered its last
// frame: Qt 6.4 takes those answers on a thread of its own, and a window
// destroyed while one is on its way can abort the program inside libwayland.
// Read from the messages that went to the compositor and came back (the log
// tests/harness/wire_run.py keeps, WAYLAND_DEBUG, read by the tests' shared
// reader): no window's surface is destroyed after a frame request whose
// answer had not come. Two roads that end in a
// window going right after it drew: the not-found box shut as it is drawn,
// and the Search dialog shut while an update the window asked for is already
// on its way, which tells nothing of the frame drawn after it.
#include "../dialogs/dialogs_fixture.h"
#include "gui_fixture.h"

#include "platform/qt/qt_backend.h"
#include "wire_log.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 3;

bool answered(QWindow* window) {
    return WireLog::get().yes("answered " + std::to_string(wire_id("surface", window)));
}

// Waits, handling nothing meanwhile, until the compositor's answer to the
// window's last frame is in the log: Qt takes it on a thread of its own, and
// what it sets off on this one stays queued.
bool answered_without_handling_events(QWindow* window) {
    // What was drawn goes to the compositor now, not when this thread is
    // next idle.
    void* display = QGuiApplication::platformNativeInterface()->nativeResourceForIntegration("wl_display");
    if (!display || wl_display_flush(static_cast<wl_display*>(display)) < 0) return false;
    QElapsedTimer waited;
    waited.start();
    while (!answered(window))
        if (waited.elapsed() > 10000) return false;
    return true;
}

// Every window's surface destroyed since the mark had its last frame
// answered first (the reader names each one that had not on stderr), and at
// least that many of them had drawn.
void expect_no_frame_owed(const std::string& mark, int at_least) {
    int drawn = -1, late = -1;
    std::istringstream(WireLog::get().ask("late " + mark)) >> drawn >> late;
    ASSERT_GE(drawn, 0) << "no answer from the log's reader: is ZIDODI_WIRE_LOG set (tests/harness/wire_run.py)?";
    EXPECT_EQ(late, 0) << "a window went before the answer to its last frame came";
    EXPECT_GE(drawn, at_least) << "fewer windows went having drawn than were shut";
}

// The Search dialog drawn and at once shut with Esc while an update the
// window asked for is already on its way: asked for while a frame was out,
// it comes with that frame's answer, and so says nothing of the frame drawn
// after it.
class LastFrame : public GuiTest {};

TEST_F(LastFrame, TheDialogGoesOnlyOnceTheFrameAfterAnUpdateOnItsWayIsAnswered) {
    write_collection("*\r\nOnly this.\r\n*");
    const std::string mark = WireLog::get().ask("mark");
    std::vector<std::function<void()>> steps;
    for (int round = 0; round < kRounds; ++round) {
        steps.push_back([&] { press(Qt::Key_F3); });
        steps.push_back([&, round] {
            QDialog* d = shown_dialog();
            ASSERT_NE(d, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
            ASSERT_TRUE(QTest::qWaitFor([&] { return answered(d->windowHandle()); }, 10000));
            auto* field = d->findChild<QLineEdit*>();
            ASSERT_NE(field, nullptr);
            field->setText(QString::number(round));
            field->repaint();  // a frame out
            d->windowHandle()->requestUpdate();  // an update asked for meanwhile
            ASSERT_TRUE(answered_without_handling_events(d->windowHandle()));
            // The update is on its way now; the frame drawn next is owed.
            field->setText(QString::number(round) + "+");
            field->repaint();
            QTest::keyClick(d, Qt::Key_Escape);
        });
    }
    steps.push_back([&] { press(Qt::Key_Escape, Qt::ShiftModifier); });
    EXPECT_EQ(run(steps), 0);
    expect_no_frame_owed(mark, kRounds);
}

// The not-found box, drawn and at once shut, as fast as a key held down
// would, each way a user shuts it: Qt 6.4 hides it on Enter, Esc and a
// click on OK without passing through its done().
class BoxShut : public GuiTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BoxShut, TheBoxGoesOnlyOnceItsLastFrameIsAnswered) {
    const std::string way = GetParam();
    write_collection("*\r\nOnly this.\r\n*");
    const std::string mark = WireLog::get().ask("mark");
    std::vector<std::function<void()>> steps;
    steps.push_back([&] { press(Qt::Key_F3); });
    for (int round = 0; round < kRounds; ++round) {
        steps.push_back([&] {
            QDialog* search = shown_dialog();
            ASSERT_NE(search, nullptr);
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
                box->repaint();  // drawn and handed over now: its answer is owed
                if (way == "Enter") QTest::keyClick(box, Qt::Key_Return);
                else if (way == "Esc") QTest::keyClick(box, Qt::Key_Escape);
                else if (way == "click") QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
                else box->windowHandle()->close();
            });
            platform::qt::show_message_box({dialog_handle(search), "No quotes were found containing \"zz\"", "",
                                            MB_ICONASTERISK});
        });
    }
    steps.push_back([&] { QTest::keyClick(shown_dialog(), Qt::Key_Escape); });
    steps.push_back([&] { press(Qt::Key_Escape, Qt::ShiftModifier); });
    EXPECT_EQ(run(steps), 0);
    expect_no_frame_owed(mark, kRounds);
}

INSTANTIATE_TEST_SUITE_P(EachWay, BoxShut, ::testing::Values("Enter", "Esc", "click", "title bar close"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

}  // namespace
