// The program as a user meets it: start-up, another quote by key and by
// menu, the ways to close, minimise and restore, and the start-up failures.
#include "gui_fixture.h"

#include "quote/quote.h"
#include "res/KIRVAD.h"
#include "shell/ZIDODI.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace {

// 110 quotes, "Quote number k" for quote k, each on its own line.
std::string numbered_collection() {
    // Each quote's bytes run from one '*' to the next, line breaks included: quote 7 is "\r\nQuote
    // number 7\r\n". The star put before the loop opens quote 1, and the star ending each round
    // closes quote k and opens the next, so 110 quotes take 111 stars.
    std::string text = "*";
    for (int k = 1; k <= 110; ++k) text += "\r\nQuote number " + std::to_string(k) + "\r\n*";
    return text;
}

// Gives its tests the numbered collection before the body runs. A test that needs another file, or
// none, overwrites or removes it before calling run().
class ZidodiGui : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        write_collection(numbered_collection());
    }
};

TEST_F(ZidodiGui, StartsWithTheQuoteOfTheClockAndShowsOnlyTheMainWindow) {
    // This must hold before the steps start: on an empty quote the substr(2, ...) below would
    // throw std::out_of_range.
    ASSERT_NE(quote_at(1000), "");
    // The steps act on the running program, and run() returns its exit status. The last step has
    // to end the program, here with Shift+Esc. A failed ASSERT inside a step leaves that lambda
    // and not the test, so the rest of the step, closing key included, is skipped.
    const int status = run({[&] {
        ASSERT_EQ(paint_count(), 1) << "the first paint";
        EXPECT_EQ(last_drawn(), quote_at(1000));
        // Cuts the two-byte line break from both ends: "\r\nQuote number 7\r\n" has 18 bytes, and
        // the 14 from offset 2 on are "Quote number 7".
        const std::string number = quote_at(1000).substr(2, quote_at(1000).size() - 4);
        // The quote's leading line break shows as an empty first line, while the trailing one adds
        // no line.
        EXPECT_EQ(last_lines(), (std::vector<std::string>{"", number}));
        EXPECT_EQ(draws.back().hwnd, hWndMain);
        EXPECT_TRUE(frame()->isVisible());
        EXPECT_EQ(frame()->windowTitle(), "KIRVA");
        press(Qt::Key_Escape, Qt::ShiftModifier);
    }});
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(watcher.shown, (std::vector<QString>{"KIRVA"}));
}

TEST_F(ZidodiGui, F2AndTheMenuItemShowAnotherQuoteAndTheSameSecondGivesTheSameQuote) {
    // If neighbouring seconds chose the same quote, the checks on the text drawn could not tell a
    // new quote from the old one.
    ASSERT_NE(quote_at(1000), quote_at(1001));
    ASSERT_NE(quote_at(1001), quote_at(1002));
    // Declared outside the steps and captured by reference, so that a count taken in one step can
    // be compared in a later one.
    int paints = 0;
    const int status = run({
        [&] {
            EXPECT_EQ(last_drawn(), quote_at(1000));
            // The clock has to move before the key is pressed, because the quote shown follows
            // from the second at which F2 is handled.
            now = 1001;
            press(Qt::Key_F2);
        },
        [&] {
            EXPECT_EQ(last_drawn(), quote_at(1001));
            paints = paint_count();
            press(Qt::Key_F2);  // the same clock second
        },
        [&] {
            // The text is the same as before, so the paint count is what shows that F2 was handled
            // at all.
            EXPECT_GT(paint_count(), paints) << "repainted";
            EXPECT_EQ(last_drawn(), quote_at(1001));
            now = 1002;
            QMenuBar* bar = menu_bar();
            ASSERT_NE(bar, nullptr);
            // value(0) gives a null pointer when the list is empty, which the ASSERT below can
            // catch; operator[] would be undefined there.
            QAction* help = bar->actions().value(0);
            ASSERT_NE(help, nullptr);
            click_at(bar, bar->actionGeometry(help).center());
        },
        [&] {
            // The menu is looked up as the active popup, so this step also proves that the click
            // in the step before opened it.
            QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << "the Help menu opened";
            QAction* another = menu->actions().value(1);
            ASSERT_NE(another, nullptr);
            EXPECT_EQ(another->text(), "&See Another Quote\tF2");
            click_at(menu, menu->actionGeometry(another).center());
        },
        [&] {
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            EXPECT_EQ(last_drawn(), quote_at(1002));
            press(Qt::Key_Escape, Qt::ShiftModifier);
        },
    });
    EXPECT_EQ(status, 0);
}

// The menu's text comes from the resource: mnemonics, the key after the
// tab, no Qt shortcut. Alt+H opens it; its "&Close" ends the program.
TEST_F(ZidodiGui, AltHOpensTheHelpMenuAndItsCloseEndsTheProgram) {
    const int status = run({
        [&] {
            QMenuBar* bar = menu_bar();
            ASSERT_NE(bar, nullptr);
            ASSERT_EQ(bar->actions().size(), 1);
            EXPECT_EQ(bar->actions()[0]->text(), "&Help");
            QStringList texts;
            for (QAction* a : bar->actions()[0]->menu()->actions()) {
                texts << a->text();
                EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
                EXPECT_TRUE(a->isEnabled());
                EXPECT_FALSE(a->isCheckable());
                EXPECT_FALSE(a->isSeparator());
            }
            EXPECT_EQ(texts, (QStringList{"&About KIRVA...\tF1", "&See Another Quote\tF2", "Search &For Quote\tF3",
                                          "&Close\tshift+ESC"}));
            press(Qt::Key_H, Qt::AltModifier);
        },
        [&] {
            QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << "Alt+H opened the menu";
            EXPECT_EQ(menu, menu_bar()->actions()[0]->menu());
            // C is the mnemonic of a single item here (the others are A, S and F), so one key
            // press triggers it without Enter. No Shift+Esc follows: this choice is what ends the
            // run.
            QTest::keyClick(menu, Qt::Key_C);  // the mnemonic of "&Close"
        },
    });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(IsWindow(hWndMain));
}

// F10 is the menu key: the keyboard goes to the menu bar with "&Help"
// highlighted and not yet open, the program's own keys wait meanwhile; Down
// opens it, Down and Enter choose "See Another Quote", and Esc gives the
// keyboard back to the quote, where F2 works again.
TEST_F(ZidodiGui, F10EntersTheMenuBarAndEscLeavesIt) {
    int paints = 0;
    // Null while no menu is highlighted, which is how the steps below tell that the menu bar has
    // been left.
    const auto highlighted = [&] { return menu_bar()->activeAction(); };
    // The colour the menu bar shows just inside the left edge of "&Help".
    const auto help_colour = [&] {
        const QRect r = menu_bar()->actionGeometry(menu_bar()->actions()[0]);
        // Renders the menu bar into an image and reads one pixel, two to the right of the item's
        // left edge and halfway down, so the test sees the highlight as drawn and not just the
        // state Qt reports.
        return menu_bar()->grab().toImage().pixelColor(r.left() + 2, r.center().y());
    };
    QColor plain;
    const int status = run({
        [&] {
            // Taken before F10 as the unhighlighted colour; compared once with the highlight on
            // and again after Esc.
            plain = help_colour();
            press(Qt::Key_F10);
        },
        [&] {
            ASSERT_NE(highlighted(), nullptr) << "F10 highlights a menu";
            EXPECT_EQ(highlighted(), menu_bar()->actions()[0]);
            EXPECT_NE(help_colour(), plain) << "the highlight is to be seen";
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menu is not open yet";
            EXPECT_EQ(QApplication::focusWidget(), menu_bar());
            paints = paint_count();
            // Second 1001 is set here although F2 must not act on it. The clock then stays there,
            // so the quote of 1001 first appears when the menu item is chosen two steps later.
            now = 1001;
            press(Qt::Key_F2);  // the menu bar has the keyboard
        },
        [&] {
            EXPECT_EQ(paint_count(), paints) << "F2 reached the program while in the menu bar";
            press(Qt::Key_Down);
        },
        [&] {
            QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << "Down opened the highlighted menu";
            EXPECT_EQ(menu, menu_bar()->actions()[0]->menu());
            // Opening the menu with Down already highlights its first item, so one more Down
            // reaches the second, "See Another Quote".
            ASSERT_NE(menu->activeAction(), nullptr);
            EXPECT_EQ(menu->activeAction()->text(), "&About KIRVA...\tF1");
            QTest::keyClick(menu, Qt::Key_Down);
            ASSERT_NE(menu->activeAction(), nullptr);
            EXPECT_EQ(menu->activeAction()->text(), "&See Another Quote\tF2");
            QTest::keyClick(menu, Qt::Key_Return);
        },
        [&] {
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            EXPECT_EQ(last_drawn(), quote_at(1001)) << "Enter chose See Another Quote";
            // Choosing an item also leaves the menu bar: the focus is back on the client area
            // without Esc. The second F10 below therefore starts afresh, to test Esc by itself.
            EXPECT_EQ(QApplication::focusWidget(), client());
            press(Qt::Key_F10);
        },
        [&] {
            EXPECT_EQ(highlighted(), menu_bar()->actions()[0]);
            press(Qt::Key_Escape);
        },
        [&] {
            EXPECT_EQ(highlighted(), nullptr) << "Esc left the menu bar";
            EXPECT_EQ(help_colour(), plain);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget(), client());
            now = 1002;
            press(Qt::Key_F2);
        },
        [&] {
            EXPECT_EQ(last_drawn(), quote_at(1002)) << "F2 works again after Esc";
            press(Qt::Key_Escape, Qt::ShiftModifier);
        },
    });
    EXPECT_EQ(status, 0);
}

TEST_F(ZidodiGui, EscAloneDoesNothingShiftEscCloses) {
    int paints = 0;
    const int status = run({
        [&] {
            paints = paint_count();
            press(Qt::Key_Escape);
        },
        [&] {
            EXPECT_TRUE(IsWindow(hWndMain));
            EXPECT_TRUE(frame()->isVisible());
            EXPECT_EQ(paint_count(), paints);
            // An empty queue shows that Esc left no message waiting that might still close or
            // repaint the window later.
            EXPECT_EQ(platform::test::queued_message_count(), 0);
            // The clock has not moved, but that hides nothing: plain F2 repaints even within the
            // same second, so an unchanged paint count means the key was ignored.
            press(Qt::Key_F2, Qt::ShiftModifier);  // not F2 either
        },
        [&] {
            EXPECT_EQ(paint_count(), paints);
            press(Qt::Key_Escape, Qt::ShiftModifier);
        },
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(boxes.empty());
}

// The title bar's Close, as the window manager delivers it.
TEST_F(ZidodiGui, SystemMenuCloseEndsWithZero) {
    // No other step or key follows, so the exit status and the vanished window both come from this
    // close alone.
    const int status = run({[&] { frame()->windowHandle()->close(); }});
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(IsWindow(hWndMain));
}

TEST_F(ZidodiGui, MinimiseAndRestoreRepaintTheSameQuote) {
    int paints = 0;
    const int status = run({
        [&] {
            // The count is taken before the window is minimised and compared after it has been
            // restored, two steps later.
            paints = paint_count();
            frame()->showMinimized();
        },
        [&] {
            EXPECT_TRUE(IsIconic(hWndMain));
            frame()->showNormal();
        },
        [&] {
            EXPECT_FALSE(IsIconic(hWndMain));
            EXPECT_GT(paint_count(), paints) << "restoring repaints";
            EXPECT_EQ(last_drawn(), quote_at(1000));
            press(Qt::Key_Escape, Qt::ShiftModifier);
        },
    });
    EXPECT_EQ(status, 0);
}

// The window is fixed: its outer size is nWidth x nHeight, the toolkit draws
// it less a 1-pixel border and the caption, the client area is that less
// the menu bar, and the text box is measured from the outer size.
TEST_F(ZidodiGui, FixedSizeWindowAndTheTextBoxFromTheOuterSize) {
    const int status = run({[&] {
        const DWORD units = GetDialogBaseUnits();
        const int bx = LOWORD(units), by = HIWORD(units);
        // The size is 199 by 114 dialog units, 4 to a base width and 8 to a base height. With base
        // units of 8 by 16 that makes 398 by 228 pixels. Multiplying first matters: 199 / 4 * 8
        // would give 392.
        EXPECT_EQ(nWidth, bx * 199 / 4);
        EXPECT_EQ(nHeight, by * 114 / 8);
        const int caption = by + 4;
        // The border takes one pixel on either side, hence 2 in both directions. With the 398 by
        // 228 window and a caption of 16 + 4 = 20, the frame is 396 by 206.
        EXPECT_EQ(frame()->size(), QSize(nWidth - 2, nHeight - 2 - caption));
        EXPECT_EQ(frame()->minimumSize(), frame()->maximumSize()) << "no resizing";
        EXPECT_FALSE(frame()->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(frame()->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_EQ(client()->height(), frame()->height() - menu_bar()->height());
        RECT rc;
        GetClientRect(hWndMain, &rc);
        EXPECT_EQ(rc.right, client()->width());
        EXPECT_EQ(rc.bottom, client()->height());
        const int dpi = QApplication::primaryScreen()->logicalDotsPerInchX();
        const RECT box = draws.back().rect;
        // The margin is a quarter of an inch on all four sides. At 96 dpi it is 24 pixels, so the
        // 398 by 228 window gives a box from (24, 24) to (374, 204).
        EXPECT_EQ(box.left, dpi / 4);
        EXPECT_EQ(box.top, dpi / 4);
        EXPECT_EQ(box.right, nWidth - dpi / 4);
        EXPECT_EQ(box.bottom, nHeight - dpi / 4);
        EXPECT_GT(box.bottom, rc.bottom) << "the box runs below the client area";
        EXPECT_EQ(draws.back().format, UINT{0x0B10});
        press(Qt::Key_Escape, Qt::ShiftModifier);
    }});
    EXPECT_EQ(status, 0);
}

TEST_F(ZidodiGui, MissingCollectionShowsOnlyTheFileErrorBox) {
    std::remove("zidodi.txt");
    // No steps are needed: the program ends by itself when start-up fails, and still with status
    // 0.
    const int status = run({});
    EXPECT_EQ(status, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].owned_by_main);
    // The main window already exists when the box appears, so it can own the box, but it has not
    // been shown yet. By the end of the run it is destroyed.
    EXPECT_FALSE(boxes[0].owner_visible);
    EXPECT_EQ(boxes[0].text, "Error 2 opening zidodi.txt...");
    EXPECT_EQ(boxes[0].caption, "FILE ERROR");
    EXPECT_EQ(boxes[0].type, MB_ICONHAND);
    EXPECT_TRUE(watcher.shown.empty()) << "the main window never appears";
    EXPECT_TRUE(draws.empty());
    EXPECT_FALSE(IsWindow(hWndMain));
}

TEST_F(ZidodiGui, TooLargeCollectionShowsOnlyTheMemoryErrorBox) {
    // One byte more than the 32767 named in the message, so this is the smallest file that must be
    // refused. It replaces the collection written by SetUp.
    write_collection(std::string(32768, 'x'));
    const int status = run({});
    EXPECT_EQ(status, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].owned_by_main);
    EXPECT_EQ(boxes[0].text, "Not enough memory to load zidodi.txt.\nzidodi.txt exceeds 32767 bytes.");
    EXPECT_EQ(boxes[0].caption, "Memory Error");
    EXPECT_EQ(boxes[0].type, MB_ICONHAND);
    EXPECT_TRUE(watcher.shown.empty());
}

// One way for start-up to fail before there is a main window: fail_register picks which of the two
// calls fails, while status and text are what the program must then return and show.
struct StartFailure {
    const char* name;
    bool fail_register;
    int status;
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StartFailure. Without it a failure would print the parameter as raw bytes.
void PrintTo(const StartFailure& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds GetParam() to a fixture that is not itself parameterised. The valid
// collection from ZidodiGui stays in place, so the file cannot be what stops the start.
class StartFailureTest : public ZidodiGui, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(StartFailureTest, ShowsTheStringWithNoOwnerNoCaptionAndEnds) {
    // Must come before run(): either the class name is already taken when the program registers
    // it, or the creation of its window is made to fail.
    if (GetParam().fail_register) platform::test::claim_class_name("ZIDODI");
    else platform::test::fail_create_window(true);
    const int status = run({});
    EXPECT_EQ(status, GetParam().status);
    ASSERT_EQ(boxes.size(), 1u);
    // Unlike the two collection errors above, this one comes before a main window exists, so the
    // box has no owner.
    EXPECT_FALSE(boxes[0].owned_by_main);
    EXPECT_EQ(boxes[0].text, GetParam().text);
    // std::nullopt stands for no caption given at all, which is distinct from an empty one.
    EXPECT_EQ(boxes[0].caption, std::nullopt);
    EXPECT_EQ(boxes[0].type, MB_ICONEXCLAMATION);
    EXPECT_TRUE(watcher.shown.empty());
    EXPECT_EQ(hWndMain, nullptr);
}

// The lambda turns the name field into the test's suffix, as in
// Zidodi/StartFailureTest.ShowsTheStringWithNoOwnerNoCaptionAndEnds/CreateWindow. Names must be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Zidodi, StartFailureTest,
    ::testing::Values(StartFailure{"RegisterClass", true, -1, "Error registering window class"},
                      StartFailure{"CreateWindow", false, 2, "Window creation failed!"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
