/*
 * Gives each GUI test a program that starts afresh and records what it shows. SetUp makes a
 * temporary working folder, redirects the environment, resets the store and window layer, fixes
 * the clock and installs the hooks that fill draws, boxes and watcher. A test then writes a
 * collection and calls run, whose steps act through press and click_at, and compares the records
 * with what number_at and quote_at work out. TearDown takes the hooks out and restores the
 * environment and working folder.
 */
#include "gui_fixture.h"
#include "idle_steps.h"

#include "lib/clock.h"
#include "lib/routines.h"
#include "platform/qt/qt_backend.h"
#include "test_support/run_driven.h"
#include "quote/quote.h"
#include "res/resources.h"
#include "shell/ZIDODI.h"
#include "store_support/fresh_store.h"

#include <QApplication>
#include <QEvent>
#include <QMenuBar>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

bool ShowWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow()) shown.push_back(w->windowTitle());
    }
    // False passes the event on, so watching takes nothing from the widgets.
    return false;
}

namespace {

// fake_clock has no access to the fixture, so it reads the time through this pointer; SetUp sets
// it before installing the clock.
std::time_t* g_now = nullptr;
std::time_t fake_clock() { return *g_now; }

// A fresh store, and the shell's handles as at process start.
void fresh_store() {
    store_support::fresh_store();
    hWndMain = nullptr;
    hAccel = nullptr;
}

}  // namespace

void GuiTest::SetUp() {
    char tmpl[] = "/tmp/zidodi-gui-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    old_cwd_ = fs::current_path();
    fs::current_path(dir_);
    // Only the test folder may hold a collection: every other place the
    // open looks in is made empty.
    fs::create_directory(dir_ + "/nowhere");
    for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "PATH"}) {
        const char* v = std::getenv(name);
        // The value is copied before setenv can invalidate v, and nullopt keeps an unset variable
        // apart from an empty one for TearDown.
        saved_env_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        setenv(name, (dir_ + "/nowhere").c_str(), 1);
    }

    fresh_store();
    platform::test::reset_windows();
    now = 1000;
    g_now = &now;
    set_shuffle_clock(fake_clock);
    previous_presenter_ = set_message_box_presenter([this](const MessageBoxRequest& r) {
        // Without the null test, an ownerless box shown before the main window exists would count
        // as owned by it, both handles being null.
        const bool main_owner = r.owner != nullptr && r.owner == hWndMain;
        boxes.push_back({main_owner, r.owner ? IsWindowVisible(r.owner) != 0 : false, r.text, r.caption, r.type});
        return IDOK;
    });
    platform::test::set_paint_recorder([this](const platform::test::DrawTextCall& c) { draws.push_back(c); });
    qApp->installEventFilter(&watcher);
}

void GuiTest::TearDown() {
    qApp->removeEventFilter(&watcher);
    platform::test::set_idle_hook({});
    // The recorder and the presenter capture this fixture, so both must go before it is destroyed.
    platform::test::set_paint_recorder({});
    platform::test::claim_class_name(nullptr);
    platform::test::fail_create_window(false);
    set_message_box_presenter(previous_presenter_);
    set_shuffle_clock(nullptr);
    platform::test::reset_windows();
    fresh_store();
    for (const auto& [name, value] : saved_env_) {
        if (value) setenv(name.c_str(), value->c_str(), 1);
        else unsetenv(name.c_str());
    }
    fs::current_path(old_cwd_);
    fs::remove_all(dir_);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
                std::none_of(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end(),
                             [](QWidget* w) { return w->isVisible(); }))
        << "a window was left open";
}

void GuiTest::write_collection(const std::string& bytes) {
    collection = bytes;
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the program runs.
    std::ofstream(dir_ + "/zidodi.txt", std::ios::binary) << bytes;
}

int GuiTest::run(std::vector<std::function<void()>> steps) {
    return run_steps("the program", steps, [] { return platform::test::run_driven(zidodi_resources, WinMain); });
}

int GuiTest::number_at(std::time_t s) {
    // Static because the lambda below captures nothing and could not reach a local.
    static std::time_t second;
    second = s;
    const ShuffleClock previous = set_shuffle_clock([] { return second; });
    shuffle_rand();
    short table[103];
    array_fill(table, 0, 102, 0);
    array_shuffle(table, 0, 102);
    set_shuffle_clock(previous);
    return table[3];
}

// With "\nA\n* B\n*", k = 1 steps past the star at 3 and gives " B\n", its blank kept; k = 0 gives
// "A\n", without the first byte; k = 3 runs out of stars and gives "".
std::string GuiTest::quote_at(std::time_t s) const {
    const int k = number_at(s);
    // Quote k of the collection: the bytes between the k-th '*' and the next.
    std::size_t pos = 0;
    for (int seen = 0; seen < k; ++seen) {
        pos = collection.find('*', pos);
        if (pos == std::string::npos) return "";
        ++pos;
    }
    if (k == 0) return collection.empty() || collection[0] == '*' ? "" : collection.substr(1, collection.find('*') - 1);
    return collection.substr(pos, collection.find('*', pos) - pos);
}

std::string GuiTest::last_drawn() const { return draws.empty() ? "<nothing drawn>" : draws.back().bytes; }

std::vector<std::string> GuiTest::last_lines() const {
    std::vector<std::string> out;
    if (!draws.empty())
        for (const auto& l : draws.back().lines) out.push_back(l.text);
    return out;
}

// Counts recorded DrawText calls, so a paint that made two would count twice.
int GuiTest::paint_count() const { return static_cast<int>(draws.size()); }

QWidget* GuiTest::frame() const { return platform::qt::qt_backend()->widget(hWndMain); }
QWidget* GuiTest::client() const { return frame() ? frame()->findChild<QWidget*>("client") : nullptr; }
QMenuBar* GuiTest::menu_bar() const { return frame() ? frame()->findChild<QMenuBar*>() : nullptr; }

// Through the window system, as a keyboard would: to the focused widget,
// shortcuts and modality included.
void GuiTest::press(int qt_key, Qt::KeyboardModifiers modifiers) {
    ASSERT_NE(frame(), nullptr);
    QTest::keyClick(frame()->windowHandle(), static_cast<Qt::Key>(qt_key), modifiers);
}

// On Qt 6.8 a click sent straight to an open menu's widget leaves its item
// unrun; one that comes through the window system, as the mouse's does,
// runs it.
void GuiTest::click_at(QWidget* w, QPoint pos) {
    ASSERT_NE(w, nullptr);
    QWidget* top = w->window();
    ASSERT_NE(top->windowHandle(), nullptr) << "not on the screen";
    // The click goes to the top-level window, so pos is converted to its coordinates: (5, 5) in a
    // widget at (10, 20) becomes (15, 25).
    const QPoint at = w->mapTo(top, pos);
    QTest::mouseMove(top->windowHandle(), at);
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, at);
}
