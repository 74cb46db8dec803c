// What a screen reader gets from the main window: the quote area is static
// text whose text and name are the quote as drawn, decoded as shown, and
// follow each new quote. The window is a frame named by its title; the menu
// items are named by their labels, their keys apart. The change events are
// heard in tests/screen_reader by a real AT-SPI client: the offscreen
// platform has no bridge that could switch them on.
#include "gui_fixture.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace {

// Quote k is a Windows-1252 quote with an '&', markup and line breaks of
// all three kinds, so decoding and breaks both show in what is read.
std::string accessible_collection() {
    std::string text = "*";
    for (int k = 1; k <= 110; ++k)
        text += "Caf\xe9 & <b>cr\xe8me</b> " + std::to_string(k) + "\r\nsecond\nthird\rfourth*";
    return text;
}

std::string read_aloud(int k) {
    return "Caf\xc3\xa9 & <b>cr\xc3\xa8me</b> " + std::to_string(k) + "\nsecond\nthird\nfourth";
}

class AccessibleQuote : public GuiTest {
protected:
    QAccessibleInterface* quote_area() const { return QAccessible::queryAccessibleInterface(client()); }
    std::string name_read() const {
        QAccessibleInterface* a = quote_area();
        return a ? a->text(QAccessible::Name).toStdString() : "<no accessible interface>";
    }
    std::string text_read() const {
        QAccessibleInterface* a = quote_area();
        QAccessibleTextInterface* t = a ? a->textInterface() : nullptr;
        return t ? t->text(0, t->characterCount()).toStdString() : "<no text interface>";
    }
};

TEST_F(AccessibleQuote, NameIsTheQuoteAsDrawnAndFollowsF2) {
    write_collection(accessible_collection());
    ASSERT_NE(number_at(1000), number_at(1001));
    ASSERT_GT(number_at(1000), 0);
    ASSERT_GT(number_at(1001), 0);
    const std::string first = read_aloud(number_at(1000)), second = read_aloud(number_at(1001));
    const int status = run({
        [&] {
            ASSERT_NE(quote_area(), nullptr);
            EXPECT_EQ(quote_area()->role(), QAccessible::StaticText);
            EXPECT_EQ(name_read(), first);
            EXPECT_EQ(text_read(), first);
            now = 1001;
            press(Qt::Key_F2);
        },
        [&] {
            EXPECT_EQ(name_read(), second);
            EXPECT_EQ(text_read(), second);
            press(Qt::Key_Escape, Qt::ShiftModifier);
        },
    });
    EXPECT_EQ(status, 0);
}

// An empty quote paints nothing, and nothing is read; a quote after it is.
TEST_F(AccessibleQuote, EmptyQuoteReadsAsNothing) {
    std::string text = "*";
    for (int k = 1; k <= 110; ++k) text += (k == number_at(1000) ? "" : "Words") + std::string("*");
    write_collection(text);
    ASSERT_NE(number_at(1000), number_at(1001));
    ASSERT_GT(number_at(1001), 0);
    const int status = run({
        [&] {
            EXPECT_EQ(name_read(), "");
            EXPECT_EQ(text_read(), "");
            now = 1001;
            press(Qt::Key_F2);
        },
        [&] {
            EXPECT_EQ(name_read(), "Words");
            press(Qt::Key_Escape, Qt::ShiftModifier);
        },
    });
    EXPECT_EQ(status, 0);
}

// The window is a frame with its title; each menu item is named by its
// label without the mnemonic or the key, and has the key as its shortcut.
TEST_F(AccessibleQuote, WindowIsAFrameAndMenuItemsHaveTheirKeysApart) {
    write_collection(accessible_collection());
    struct Item {
        std::string name, key;
    };
    const std::vector<Item> want = {
        {"About KIRVA...", "F1"}, {"See Another Quote", "F2"}, {"Search For Quote", "F3"}, {"Close", "Shift+Esc"}};
    const int status = run({
        [&] {
            QAccessibleInterface* window = QAccessible::queryAccessibleInterface(frame());
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->role(), QAccessible::Window);
            EXPECT_EQ(window->text(QAccessible::Name).toStdString(), "KIRVA");

            ASSERT_EQ(menu_bar()->actions().size(), 1);
            QMenu* help = menu_bar()->actions()[0]->menu();
            ASSERT_NE(help, nullptr);
            QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(help);
            ASSERT_NE(menu, nullptr);
            ASSERT_EQ(menu->childCount(), static_cast<int>(want.size()));
            for (int i = 0; i < menu->childCount(); ++i) {
                QAccessibleInterface* item = menu->child(i);
                ASSERT_NE(item, nullptr);
                SCOPED_TRACE(want[i].name);
                EXPECT_EQ(item->role(), QAccessible::MenuItem);
                EXPECT_EQ(item->parent(), menu);
                EXPECT_EQ(item->text(QAccessible::Name).toStdString(), want[i].name);
                EXPECT_EQ(item->text(QAccessible::Accelerator).toStdString(), want[i].key);
                QAccessibleActionInterface* action = item->actionInterface();
                ASSERT_NE(action, nullptr);
                EXPECT_EQ(action->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
                          QStringList{QString::fromStdString(want[i].key)});
            }
            // The menu itself still shows the keys beside the labels.
            EXPECT_EQ(help->actions()[1]->text().toStdString(), "&See Another Quote\tF2");
            press(Qt::Key_Escape, Qt::ShiftModifier);
        },
    });
    EXPECT_EQ(status, 0);
}

// Pressing a menu item as a reader does runs its command, as a click does.
TEST_F(AccessibleQuote, PressingAMenuItemRunsItsCommand) {
    write_collection(accessible_collection());
    const int status = run({
        [&] {
            QMenu* help = menu_bar()->actions()[0]->menu();
            QAccessibleInterface* close = QAccessible::queryAccessibleInterface(help)->child(3);
            ASSERT_NE(close, nullptr);
            ASSERT_EQ(close->text(QAccessible::Name), "Close");
            close->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        },
    });
    EXPECT_EQ(status, 0) << "Close ends the program with 0";
}

}  // namespace
