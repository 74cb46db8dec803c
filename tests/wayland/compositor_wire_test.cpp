// What the compositor is told of each window, read from the messages that
// went to it (the log run_wire_logged.sh keeps, WAYLAND_DEBUG): the dialogs
// and boxes are marked modal for their owner, through xdg-shell's dialog
// extension where the compositor offers it, else GNOME's gtk_shell1, before
// their first frame, and the main window never is; where the compositor
// offers xdg-decoration every window has it draw the title bar and draws
// none itself, elsewhere every window draws its own. What is expected
// follows from the globals the compositor announced in the same log, so the
// one test runs on each compositor.
#include "../dialogs/dialogs_fixture.h"
#include "../gui/gui_fixture.h"

#include "platform/qt/qt_backend.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

std::vector<std::string> wire_lines() {
    const char* path = std::getenv("ZIDODI_WIRE_LOG");
    std::vector<std::string> lines;
    std::ifstream in(path ? path : "");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool offered(const std::vector<std::string>& lines, const std::string& global) {
    const std::regex announced("wl_registry@\\d+\\.global\\(\\d+, \"" + global + "\", \\d+\\)");
    for (const std::string& l : lines)
        if (std::regex_search(l, announced)) return true;
    return false;
}

// The first line at or after from that matches, and its first group.
std::optional<std::pair<std::size_t, std::string>> find(const std::vector<std::string>& lines, std::size_t from,
                                                        const std::string& pattern) {
    const std::regex re(pattern);
    std::smatch m;
    for (std::size_t i = from; i < lines.size(); ++i)
        if (std::regex_search(lines[i], m, re)) return std::pair{i, m.size() > 1 ? m[1].str() : std::string()};
    return std::nullopt;
}

// Where the object now alive under that name was made: ids of gone objects
// are used again.
std::size_t made_at(const std::vector<std::string>& lines, const std::string& object) {
    const std::regex made("new id " + object + "[,)]");
    for (std::size_t i = lines.size(); i-- > 0;)
        if (std::regex_search(lines[i], made)) return i;
    return lines.size();
}

uint32_t wire_id(const char* resource, QWindow* window) {
    void* p = QGuiApplication::platformNativeInterface()->nativeResourceForWindow(resource, window);
    return p ? wl_proxy_get_id(static_cast<wl_proxy*>(p)) : 0;
}

struct Told {
    bool first_frame = false;  // a buffer was attached to the window's surface
    bool gtk_modal = false;
    bool dialog_modal = false;
    bool modal_before_first_frame = false;
    std::optional<int> decoration_mode;  // what the compositor answered, if asked
};

Told what_was_told(QWindow* window) {
    Told t;
    const std::vector<std::string> lines = wire_lines();
    const std::string surface = "wl_surface@" + std::to_string(wire_id("surface", window));
    const std::string toplevel = "xdg_toplevel@" + std::to_string(wire_id("xdg_toplevel", window));
    const std::size_t surface_made = made_at(lines, surface), toplevel_made = made_at(lines, toplevel);
    const auto frame = find(lines, surface_made, "-> " + surface + "\\.attach\\(wl_buffer@");
    t.first_frame = frame.has_value();
    std::optional<std::size_t> modal;
    if (auto g = find(lines, surface_made, "-> gtk_shell1@\\d+\\.get_gtk_surface\\(new id gtk_surface1@(\\d+), " +
                                               surface + "\\)")) {
        if (auto m = find(lines, g->first, "-> gtk_surface1@" + g->second + "\\.set_modal\\(\\)")) {
            t.gtk_modal = true;
            modal = m->first;
        }
    }
    if (auto d = find(lines, toplevel_made, "-> xdg_wm_dialog_v1@\\d+\\.get_xdg_dialog\\(new id xdg_dialog_v1@(\\d+), " +
                                                toplevel + "\\)")) {
        if (auto m = find(lines, d->first, "-> xdg_dialog_v1@" + d->second + "\\.set_modal\\(\\)")) {
            t.dialog_modal = true;
            modal = m->first;
        }
    }
    t.modal_before_first_frame = modal && frame && *modal < frame->first;
    if (auto d = find(lines, toplevel_made,
                      "-> zxdg_decoration_manager_v1@\\d+\\.get_toplevel_decoration\\(new id "
                      "zxdg_toplevel_decoration_v1@(\\d+), " + toplevel + "\\)")) {
        if (auto c = find(lines, d->first, "\\] zxdg_toplevel_decoration_v1@" + d->second + "\\.configure\\((\\d)\\)"))
            t.decoration_mode = std::stoi(c->second);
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
        const std::vector<std::string> lines = wire_lines();
        const std::string surface = "wl_surface@" + std::to_string(wire_id("surface", w->windowHandle()));
        std::optional<std::pair<std::size_t, std::string>> last;
        for (std::size_t from = made_at(lines, surface);;) {
            auto f = find(lines, from, "-> " + surface + "\\.frame\\(new id wl_callback@(\\d+)\\)");
            if (!f) break;
            last = f;
            from = f->first + 1;
        }
        return !last || find(lines, last->first, "\\] wl_callback@" + last->second + "\\.done\\(").has_value();
    }, 10000);
}

constexpr int kServerSide = 2;  // zxdg_toplevel_decoration_v1's mode

// The checks for one window, modal or not, as this compositor should be told.
void expect_told_as_due(QWidget* w, bool modal, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(wait_first_frame(w)) << "no frame in the log: is ZIDODI_WIRE_LOG set (run_wire_logged.sh)?";
    const std::vector<std::string> lines = wire_lines();
    const bool dialog_extension = offered(lines, "xdg_wm_dialog_v1");
    const bool gtk_shell = offered(lines, "gtk_shell1");
    const Told t = what_was_told(w->windowHandle());
    EXPECT_EQ(t.dialog_modal, modal && dialog_extension);
    EXPECT_EQ(t.gtk_modal, modal && gtk_shell && !dialog_extension);
    if (modal && (dialog_extension || gtk_shell)) {
        EXPECT_TRUE(t.modal_before_first_frame);
    }

    const bool own_bar = w->findChild<QWidget*>("caption", Qt::FindDirectChildrenOnly) != nullptr;
    if (offered(lines, "zxdg_decoration_manager_v1")) {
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
    if (offered(wire_lines(), "zxdg_decoration_manager_v1")) GTEST_SKIP() << "the compositor draws the title bar";
    write_collection("*\r\nOnly this.\r\n*");
    const int status = run({
        [&] {
            ASSERT_TRUE(wait_first_frame(frame()));
            auto* minimise = frame()->findChild<QAbstractButton*>("caption_minimise");
            ASSERT_NE(minimise, nullptr);
            const std::string toplevel = "xdg_toplevel@" + std::to_string(wire_id("xdg_toplevel", frame()->windowHandle()));
            ASSERT_TRUE(wait_frames_answered(frame()));
            QTest::mouseClick(minimise, Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([&] {
                const std::vector<std::string> lines = wire_lines();
                return find(lines, made_at(lines, toplevel), "-> " + toplevel + "\\.set_minimized\\(\\)").has_value();
            }, 10000));
            press(Qt::Key_Escape, Qt::ShiftModifier);
        },
    });
    EXPECT_EQ(status, 0);
}

class DialogTold : public GuiTest, public ::testing::WithParamInterface<std::pair<Qt::Key, const char*>> {};

TEST_P(DialogTold, TheDialogIsModalForTheMainWindow) {
    write_collection("*\r\nOnly this.\r\n*");
    const auto [key, name] = GetParam();
    const int status = run({
        [&, key = key] { press(key); },
        [&, name = name] {
            QDialog* d = shown_dialog();
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowHandle()->transientParent(), frame()->windowHandle());
            expect_told_as_due(d, true, name);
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
    const std::size_t start = wire_lines().size();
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

    const std::vector<std::string> lines = wire_lines();
    const std::regex destroy("-> (wl_surface@\\d+)\\.destroy\\(\\)");
    int owed = 0;  // surfaces destroyed with a frame asked for
    for (std::size_t i = start; i < lines.size(); ++i) {
        std::smatch m;
        if (!std::regex_search(lines[i], m, destroy)) continue;
        const std::string surface = m[1].str();
        std::size_t made = i;  // ids of gone objects are used again: the last one made before
        const std::regex made_re("new id " + surface + "[,)]");
        while (made-- > 0 && !std::regex_search(lines[made], made_re)) {}
        if (made >= i || !find(lines, made, "get_xdg_surface\\(new id xdg_surface@\\d+, " + surface + "\\)")) continue;
        std::optional<std::pair<std::size_t, std::string>> last;
        for (std::size_t at = made;;) {
            auto f = find(lines, at, "-> " + surface + "\\.frame\\(new id wl_callback@(\\d+)\\)");
            if (!f || f->first > i) break;
            last = f;
            at = f->first + 1;
        }
        if (!last) continue;
        ++owed;
        SCOPED_TRACE(surface);
        const auto done = find(lines, last->first, "\\] wl_callback@" + last->second + "\\.done\\(");
        std::string between;
        for (std::size_t k = last->first; k <= i; ++k) between += "\n  " + lines[k];
        EXPECT_TRUE(done && done->first < i)
            << "the surface was destroyed before the answer to its last frame came:" << between;
    }
    EXPECT_GE(owed, kRounds) << "fewer windows than dialogs shut went with a frame asked for";
}

}  // namespace
