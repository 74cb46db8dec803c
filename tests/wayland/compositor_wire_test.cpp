// What the compositor is told of each window, read from the messages that
// went to it (the log tests/harness/wire_run.py keeps, WAYLAND_DEBUG): the dialogs
// and boxes are marked modal for their owner, through xdg-shell's dialog
// extension where the compositor offers it, else GNOME's gtk_shell1, before
// their first frame, and the main window never is; where the compositor
// offers xdg-decoration every window has it draw the title bar and draws
// none itself, elsewhere every window draws its own; and every window is
// held to its one size. What is expected
// follows from the globals the compositor announced in the same log, so the
// one test runs on each compositor.
#include "../dialogs/dialogs_fixture.h"
#include "../support/gui/gui_fixture.h"
#include "wire_log.h"

#include "platform/qt/qt_backend.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QSize>
#include <QWindow>

#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool offered(const std::string& global) { return WireLog::get().yes("offered " + global); }

std::string ids(QWindow* window) {
    return std::to_string(wire_id("surface", window)) + " " + std::to_string(wire_id("xdg_toplevel", window));
}

struct Told {
    bool first_frame = false;  // a buffer was attached to the window's surface
    bool gtk_modal = false;
    bool dialog_modal = false;
    bool modal_before_first_frame = false;
    int gtk_surfaces = 0;  // requests for the window's gtk_surface1 and xdg_dialog_v1: once at the most
    int xdg_dialogs = 0;
    QSize min_size, max_size;  // the least and most size asked before the first frame (0 by 0: none)
    std::optional<int> decoration_mode;  // what the compositor answered, if asked
};

Told what_was_told(QWindow* window) {
    std::istringstream answer(WireLog::get().ask("told " + ids(window)));
    Told t;
    for (std::string word; answer >> word;) {
        const auto eq = word.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = word.substr(0, eq);
        const int value = std::stoi(word.substr(eq + 1));
        if (key == "first_frame") t.first_frame = value;
        else if (key == "gtk_modal") t.gtk_modal = value;
        else if (key == "dialog_modal") t.dialog_modal = value;
        else if (key == "modal_before_first_frame") t.modal_before_first_frame = value;
        else if (key == "gtk_surfaces") t.gtk_surfaces = value;
        else if (key == "xdg_dialogs") t.xdg_dialogs = value;
        else if (key == "min_width") t.min_size.setWidth(value);
        else if (key == "min_height") t.min_size.setHeight(value);
        else if (key == "max_width") t.max_size.setWidth(value);
        else if (key == "max_height") t.max_size.setHeight(value);
        else if (key == "decoration" && value >= 0) t.decoration_mode = value;
    }
    return t;
}

// Waits until the window has handed the compositor its first frame.
bool wait_first_frame(QWidget* w) {
    return QTest::qWaitFor([w] { return w->windowHandle() && what_was_told(w->windowHandle()).first_frame; }, 10000);
}

// Waits until the compositor has answered the last frame callback of the
// window's surface. Qt 6.4 takes frame callbacks on a thread of its own, and
// a window closed while one is out can trip libwayland's reference count
// (wl_proxy_unref's assertion, seen on sway); a user never closes a window
// that fast.
bool wait_frames_answered(QWidget* w) {
    return QTest::qWaitFor([w] {
        return WireLog::get().yes("answered " + std::to_string(wire_id("surface", w->windowHandle())));
    }, 10000);
}

constexpr int kServerSide = 2;  // zxdg_toplevel_decoration_v1's mode

// The checks for one window, modal or not, as this compositor should be told.
void expect_told_as_due(QWidget* w, bool modal, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(wait_first_frame(w)) << "no frame in the log: is ZIDODI_WIRE_LOG set (tests/harness/wire_run.py)?";
    const bool dialog_extension = offered("xdg_wm_dialog_v1");
    const bool gtk_shell = offered("gtk_shell1");
    const Told t = what_was_told(w->windowHandle());
    EXPECT_EQ(t.dialog_modal, modal && dialog_extension);
    EXPECT_EQ(t.gtk_modal, modal && gtk_shell && !dialog_extension);
    // Whoever marks it, Qt itself (6.8 and later) or the program, asks once:
    // a second request is a protocol error that ends the connection.
    EXPECT_EQ(t.xdg_dialogs, modal && dialog_extension ? 1 : 0);
    EXPECT_EQ(t.gtk_surfaces, modal && gtk_shell && !dialog_extension ? 1 : 0);
    if (modal && (dialog_extension || gtk_shell)) {
        EXPECT_TRUE(t.modal_before_first_frame);
    }
    // Every window has one size, and the compositor is told so before it
    // first shows it: it may neither resize nor maximise it.
    const auto text = [](QSize s) { return std::to_string(s.width()) + "x" + std::to_string(s.height()); };
    EXPECT_EQ(text(t.min_size), text(w->size())) << "the least size";
    EXPECT_EQ(text(t.max_size), text(w->size())) << "the most size";

    const bool own_bar = w->findChild<QWidget*>("caption", Qt::FindDirectChildrenOnly) != nullptr;
    if (offered("zxdg_decoration_manager_v1")) {
        EXPECT_EQ(t.decoration_mode, kServerSide) << "the compositor draws the title bar";
        EXPECT_FALSE(own_bar);
        EXPECT_FALSE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
    } else {
        EXPECT_EQ(t.decoration_mode, std::nullopt);
        EXPECT_TRUE(own_bar);
        EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
    }
    EXPECT_TRUE(wait_frames_answered(w));
}

class CompositorTold : public GuiTest {};

TEST_F(CompositorTold, TheMainWindowIsNotModal) {
    write_collection("*\r\nOnly this.\r\n*");
    const int status = run({
        [&] {
            expect_told_as_due(frame(), false, "main window");
            press(Qt::Key_Escape, Qt::ShiftModifier);
        },
    });
    EXPECT_EQ(status, 0);
}

// Where the program draws the main window's title bar, its minimise asks
// the compositor to minimise the window; elsewhere the compositor's bar has
// the button.
TEST_F(CompositorTold, OurMinimiseAsksTheCompositor) {
    if (offered("zxdg_decoration_manager_v1")) GTEST_SKIP() << "the compositor draws the title bar";
    write_collection("*\r\nOnly this.\r\n*");
    const int status = run({
        [&] {
            ASSERT_TRUE(wait_first_frame(frame()));
            auto* minimise = frame()->findChild<QAbstractButton*>("caption_minimise");
            ASSERT_NE(minimise, nullptr);
            const std::string toplevel = std::to_string(wire_id("xdg_toplevel", frame()->windowHandle()));
            ASSERT_TRUE(wait_frames_answered(frame()));
            QTest::mouseClick(minimise, Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([&] { return WireLog::get().yes("minimized " + toplevel); }, 10000));
            press(Qt::Key_Escape, Qt::ShiftModifier);
        },
    });
    EXPECT_EQ(status, 0);
}

class DialogTold : public GuiTest, public ::testing::WithParamInterface<std::pair<Qt::Key, const char*>> {};

TEST_P(DialogTold, TheDialogIsModalForTheMainWindowEachTimeItIsShown) {
    write_collection("*\r\nOnly this.\r\n*");
    const auto [key, name] = GetParam();
    const int status = run({
        [&, key = key] { press(key); },
        [&, name = name] {
            QDialog* d = shown_dialog();
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowHandle()->transientParent(), frame()->windowHandle());
            expect_told_as_due(d, true, name);
            // Shown again (as it shows itself where the compositor will not
            // activate it after a click on its disabled owner), it is a new
            // window for the compositor, and is marked again, once.
            d->hide();
            d->show();
            expect_told_as_due(d, true, (std::string(name) + ", shown again").c_str());
            QTest::keyClick(d, Qt::Key_Escape);
        },
        [&] { press(Qt::Key_Escape, Qt::ShiftModifier); },
    });
    EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(BothDialogs, DialogTold,
                         ::testing::Values(std::pair{Qt::Key_F1, "About"}, std::pair{Qt::Key_F3, "Search Word"}));

// The not-found box, over the Search dialog that asked for it.
TEST_F(CompositorTold, TheBoxIsModalForTheDialogUnderIt) {
    write_collection("*\r\nOnly this.\r\n*");
    const int status = run({
        [&] { press(Qt::Key_F3); },
        [&] {
            QDialog* search = shown_dialog();
            ASSERT_NE(search, nullptr);
            ASSERT_TRUE(wait_first_frame(search));
            QTimer::singleShot(0, [search] {
                QWidget* box = QApplication::activeModalWidget();
                ASSERT_NE(box, nullptr);
                ASSERT_NE(box, search);
                EXPECT_EQ(box->windowHandle()->transientParent(), search->windowHandle());
                expect_told_as_due(box, true, "not-found box");
                QTest::keyClick(box, Qt::Key_Return);
            });
            platform::qt::show_message_box({dialog_handle(search), "No quotes were found containing \"zz\"", "",
                                            MB_ICONASTERISK});
            QTest::keyClick(search, Qt::Key_Escape);
        },
        [&] { press(Qt::Key_Escape, Qt::ShiftModifier); },
    });
    EXPECT_EQ(status, 0);
}

// A window goes only once the compositor has answered its last frame: Qt
// 6.4 takes those answers on a thread of its own, and a window destroyed
// while one is on its way can abort the program inside libwayland. Here the
// Search dialog draws a frame and is shut at once, several times over, and
// then the program ends; for every window's surface destroyed meanwhile
// (the dialogs, any shown again where the compositor refuses to activate
// them, the main window), the answer to its last frame came first.
TEST_F(CompositorTold, AWindowGoesOnlyOnceItsLastFrameIsAnswered) {
    write_collection("*\r\nOnly this.\r\n*");
    const std::string mark = WireLog::get().ask("mark");
    constexpr int kRounds = 5;
    std::vector<std::function<void()>> steps;
    for (int round = 0; round < kRounds; ++round) {
        steps.push_back([&] { press(Qt::Key_F3); });
        steps.push_back([&, round] {
            QDialog* d = shown_dialog();
            ASSERT_NE(d, nullptr);
            ASSERT_TRUE(wait_first_frame(d));
            ASSERT_TRUE(wait_frames_answered(d));
            auto* field = d->findChild<QLineEdit*>();
            ASSERT_NE(field, nullptr);
            field->setText(QString::number(round));
            field->repaint();  // drawn and handed over now: its answer is owed
            QTest::keyClick(d, Qt::Key_Escape);
        });
    }
    steps.push_back([&] { press(Qt::Key_Escape, Qt::ShiftModifier); });
    EXPECT_EQ(run(steps), 0);

    // Each surface destroyed late is named on stderr by the reader.
    int owed = -1, late = -1;  // surfaces destroyed with a frame asked for, and before its answer
    std::istringstream(WireLog::get().ask("late " + mark)) >> owed >> late;
    EXPECT_EQ(late, 0) << "a surface was destroyed before the answer to its last frame came";
    EXPECT_GE(owed, kRounds) << "fewer windows than dialogs shut went with a frame asked for";
}

}  // namespace
