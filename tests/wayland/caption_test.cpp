// On a Wayland compositor that leaves title bars to the program, every
// window draws its own: the dialogs and boxes their title and a close
// button, the main window its title, minimise and close; none offers to
// maximise, as the bar Qt draws there would. What the template puts in the
// client area stands below it. Runs under a headless Weston
// (tests/harness/session.py weston-headless), which draws no title bars.
#include "../dialogs/dialogs_fixture.h"
#include "gui_fixture.h"

#include "platform/qt/qt_backend.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

// What a window's own title bar shows: its title and the buttons on it.
struct TitleBar {
    bool frameless = false;
    QWidget* bar = nullptr;
    QString title;
    std::vector<QAbstractButton*> buttons;
};

std::vector<QString> names_of(const std::vector<QAbstractButton*>& buttons) {
    std::vector<QString> names;
    for (QAbstractButton* b : buttons) names.push_back(b->objectName());
    std::sort(names.begin(), names.end());
    return names;
}

TitleBar title_bar_of(QWidget* window) {
    TitleBar t;
    t.frameless = window->windowFlags().testFlag(Qt::FramelessWindowHint);
    t.bar = window->findChild<QWidget*>("caption", Qt::FindDirectChildrenOnly);
    if (!t.bar) return t;
    if (auto* label = t.bar->findChild<QLabel*>()) t.title = label->text();
    for (QAbstractButton* b : t.bar->findChildren<QAbstractButton*>()) t.buttons.push_back(b);
    return t;
}

class MainTitleBar : public GuiTest {};

TEST_F(MainTitleBar, TheMainWindowShowsItsTitleMinimiseAndCloseAboveTheMenu) {
    ASSERT_EQ(QGuiApplication::platformName(), "wayland");
    write_collection("*\r\nOnly this.\r\n*");
    const int status = run({
        [&] {
            const TitleBar t = title_bar_of(frame());
            EXPECT_TRUE(t.frameless) << "Qt draws no title bar of its own";
            ASSERT_NE(t.bar, nullptr);
            EXPECT_EQ(t.title, "KIRVA");
            EXPECT_EQ(t.bar->width(), frame()->width());
            EXPECT_EQ(names_of(t.buttons), (std::vector<QString>{"caption_close", "caption_minimise"}));
            ASSERT_NE(menu_bar(), nullptr);
            EXPECT_GE(menu_bar()->geometry().top(), t.bar->geometry().bottom()) << "the menu bar stands below";
            EXPECT_GE(client()->geometry().top(), menu_bar()->geometry().bottom());
            EXPECT_EQ(frame()->height(), t.bar->height() + menu_bar()->height() + client()->height());
        },
        [&] {
            // Its close asks the program, which closes.
            QTest::mouseClick(frame()->findChild<QAbstractButton*>("caption_close"), Qt::LeftButton);
        },
    });
    EXPECT_EQ(status, 0);
}

class OwnTitleBar : public GuiTest, public ::testing::WithParamInterface<std::pair<Qt::Key, const char*>> {};

TEST_P(OwnTitleBar, TheDialogShowsItsTitleAndACloseThatClosesIt) {
    ASSERT_EQ(QGuiApplication::platformName(), "wayland");
    write_collection("*\r\nOnly this.\r\n*");
    const auto [key, title] = GetParam();
    const int status = run({
        [&, key = key] { press(key); },
        [&, title = title] {
            QDialog* d = shown_dialog();
            ASSERT_NE(d, nullptr);
            const TitleBar t = title_bar_of(d);
            EXPECT_TRUE(t.frameless);
            ASSERT_NE(t.bar, nullptr);
            EXPECT_EQ(t.title, title);
            EXPECT_EQ(t.bar->width(), d->width());
            ASSERT_EQ(t.buttons.size(), 1u) << "a close button and no other";
            // Every control stands below the bar.
            for (QWidget* c : d->findChildren<QWidget*>(QRegularExpression("^item_")))
                EXPECT_GE(c->geometry().top(), t.bar->geometry().bottom()) << c->objectName().toStdString();
            QTest::mouseClick(t.buttons[0], Qt::LeftButton);
        },
        [&] {
            EXPECT_EQ(shown_dialog(), nullptr) << "the close button closed the dialog";
            press(Qt::Key_Escape, Qt::ShiftModifier);
        },
    });
    EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(BothDialogs, OwnTitleBar,
                         ::testing::Values(std::pair{Qt::Key_F1, "ABOUT KIRVA"}, std::pair{Qt::Key_F3, "Search Word"}));

// A box, with a caption and with an empty one.
class BoxTitleBar : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(BoxTitleBar, TheBoxShowsItsCaptionAndOnlyAClose) {
    const auto [caption, shown] = GetParam();
    TitleBar seen;
    bool text_below = false;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        seen = title_bar_of(box);
        if (auto* text = box->findChild<QLabel*>("qt_msgbox_label"); text && seen.bar)
            text_below = text->geometry().top() >= seen.bar->geometry().bottom();
        QTest::keyClick(box, Qt::Key_Return);
    });
    platform::qt::show_message_box({nullptr, "Error 2 opening zidodi.txt...", std::string(caption), MB_ICONHAND});
    EXPECT_TRUE(seen.frameless);
    ASSERT_NE(seen.bar, nullptr);
    EXPECT_EQ(seen.title, shown);
    EXPECT_EQ(seen.buttons.size(), 1u) << "a close button and no other";
    EXPECT_TRUE(text_below) << "the text stands below the bar";
}

INSTANTIATE_TEST_SUITE_P(Captions, BoxTitleBar,
                         ::testing::Values(std::pair{"FILE ERROR", "FILE ERROR"}, std::pair{"", ""}));

}  // namespace
