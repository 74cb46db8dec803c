// Runs the real program in-process on Qt's offscreen platform: its WinMain,
// its resources, its store, the Qt backend. A test gives a script of steps;
// each step runs when the program is idle (queue empty, Qt quiet) and drives
// it with real key and mouse events. What the user would see is recorded:
// the text drawn, the boxes shown, the windows that appeared.
#pragma once

#include "platform/kernel.h"
#include "test_support/run_driven.h"
#include "platform/user.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

class QMenuBar;
class QWidget;

struct ShownBox {
    bool owned_by_main;
    bool owner_visible;
    std::string text;
    std::optional<std::string> caption;
    UINT type;
};

// Notes every top-level window Qt shows.
class ShowWatcher : public QObject {
public:
    std::vector<QString> shown;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void write_collection(const std::string& bytes);
    // Runs WinMain to its end, running the steps one per idle moment.
    int run(std::vector<std::function<void()>> steps);

    // The number the store draws at clock second s, and that quote of the
    // collection written, as bytes.
    static int number_at(std::time_t s);
    std::string quote_at(std::time_t s) const;
    // The text of the last paint of the main window, and how many there were.
    std::string last_drawn() const;
    std::vector<std::string> last_lines() const;
    int paint_count() const;

    QWidget* frame() const;
    QWidget* client() const;
    QMenuBar* menu_bar() const;
    void press(int qt_key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // A left click at pos in w, as the mouse makes one: the pointer moves
    // there, then the button goes down and up, all through the window
    // system to the window w is in.
    static void click_at(QWidget* w, QPoint pos);

    static inline std::time_t now = 1000;

    std::vector<platform::test::DrawTextCall> draws;
    std::vector<ShownBox> boxes;
    ShowWatcher watcher;
    std::string collection;  // the bytes written

private:
    std::string dir_;
    std::string old_cwd_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_env_;
    MessageBoxPresenter previous_presenter_;
};
