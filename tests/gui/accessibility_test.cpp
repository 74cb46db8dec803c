// What a screen reader gets from the main window: the quote area is static
// text whose text and name are the quote as drawn, decoded as shown, and
// follow each new quote. The window is a frame named by its title; the menu
// items are named by their labels, their keys apart. The change events are
// heard in tests/screen_reader by a real AT-SPI client: the offscreen
// platform has no bridge that could switch them on, so where a test here
// looks at them it switches them on itself.
#include "gui_fixture.h"

#include <QAccessible>
#include <QAction>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <QTest>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

// Quote k is a Windows-1252 quote with an '&', markup and line breaks of
// all three kinds, so decoding and breaks both show in what is read.
std::string accessible_collection() {
    std::string text = "*";
    for (int k = 1; k <= 110; ++k)
        text += "Caf\xe9 & <b>cr\xe8me</b> " + std::to_string(k) + "\r\nsecond\nthird\rfourth*";
    return text;
}

// Each quote has a line said twice and a line the window wraps, so a
// character's place depends on which line it was drawn in.
std::string wrapping_collection() {
    std::string text = "*";
    for (int k = 1; k <= 110; ++k)
        text += "Caf\xe9 " + std::to_string(k) +
                "\r\nAgain\nAgain\nOne who asks a question is a fool for five minutes; one who does not ask remains a fool "
                "forever.*";
    return text;
}

std::string read_aloud(int k) {
    return "Caf\xc3\xa9 & <b>cr\xc3\xa8me</b> " + std::to_string(k) + "\nsecond\nthird\nfourth";
}

// Where each drawn row begins in what is read, each found after the one
// before it.
void find_row_starts(const QString& read, const std::vector<platform::DrawnLine>& lines, std::vector<int>* starts) {
    qsizetype from = 0;
    for (const platform::DrawnLine& line : lines) {
        const QString text = QString::fromStdString(line.text);
        const qsizetype at = read.indexOf(text, from);
        ASSERT_GE(at, 0) << line.text;
        starts->push_back(static_cast<int>(at));
        from = at + text.size();
    }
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

// A reader finds each character where it was drawn, and the character
// under a point, line by line: wrapped lines, and a line said twice.
TEST_F(AccessibleQuote, CharactersAreWhereTheyWereDrawn) {
    write_collection(wrapping_collection());
    const int status = run({
        [&] {
            ASSERT_FALSE(draws.empty());
            const platform::test::DrawTextCall& drawn = draws.back();
            ASSERT_GT(drawn.lines.size(), 2u) << "the long line wraps";
            QAccessibleTextInterface* t = quote_area()->textInterface();
            const QString read = QString::fromStdString(text_read());
            qsizetype from = 0;
            for (const platform::DrawnLine& line : drawn.lines) {
                const QString words = QString::fromStdString(line.text);
                SCOPED_TRACE(line.text);
                const int offset = static_cast<int>(read.indexOf(words, from));
                ASSERT_GE(offset, 0);
                from = offset + words.size();
                const QRect first = t->characterRect(offset);
                EXPECT_EQ(first.topLeft(), client()->mapToGlobal(QPoint(line.x, line.y)));
                EXPECT_EQ(first.height(), drawn.line_height);
                EXPECT_GT(first.width(), 0);
                EXPECT_EQ(t->offsetAtPoint(first.center()), offset);
                const QRect last = t->characterRect(offset + static_cast<int>(words.size()) - 1);
                EXPECT_EQ(last.top(), first.top());
                EXPECT_GT(last.left(), first.left());
                EXPECT_EQ(t->offsetAtPoint(last.center()), offset + words.size() - 1);
            }
            const int line_break = static_cast<int>(read.indexOf(QLatin1Char('\n')));
            EXPECT_TRUE(t->characterRect(line_break).isEmpty()) << "a line break is not drawn";
            EXPECT_EQ(t->offsetAtPoint(client()->mapToGlobal(QPoint(1, 1))), -1) << "the margin holds no text";
            press(Qt::Key_Escape, Qt::ShiftModifier);
        },
    });
    EXPECT_EQ(status, 0);
}

// A reader reads from anywhere in the quote, not only from its start: the
// text of a range and each of its characters' boxes match the line that was
// drawn there, for ranges inside a line, a wrapped line, the second of two
// equal lines and a range running to the quote's end.
TEST_F(AccessibleQuote, ReadsFromAnOffsetMatchWhatWasDrawnThere) {
    write_collection(wrapping_collection());
    struct Read {
        const char* what;
        int line;    // of the lines drawn; -1 the last
        int column;  // where the read starts in that line
        int length;  // -1: to the end of the quote
    };
    const Read reads[] = {
        {"inside the first line", 0, 1, 3},
        {"the second of two equal lines", 2, 1, 3},
        {"a wrapped line from its start", 3, 0, 5},
        {"the middle of a wrapped line", 4, 4, 6},
        {"the last line to the quote's end", -1, 2, -1},
    };
    const int status = run({
        [&] {
            ASSERT_FALSE(draws.empty());
            const platform::test::DrawTextCall& drawn = draws.back();
            ASSERT_GE(drawn.lines.size(), 5u) << "the long line wraps";
            QAccessibleTextInterface* t = quote_area()->textInterface();
            ASSERT_NE(t, nullptr);
            const QString read = QString::fromStdString(text_read());
            std::vector<int> starts;
            ASSERT_NO_FATAL_FAILURE(find_row_starts(read, drawn.lines, &starts));
            const QFontMetrics metrics(client()->font());
            for (const Read& r : reads) {
                SCOPED_TRACE(r.what);
                const size_t index = r.line < 0 ? drawn.lines.size() - 1 : static_cast<size_t>(r.line);
                const platform::DrawnLine& line = drawn.lines[index];
                const QString words = QString::fromStdString(line.text);
                const QString want = r.length < 0 ? words.mid(r.column) : words.mid(r.column, r.length);
                const int start = starts[index] + r.column;
                ASSERT_GT(start, 0);
                EXPECT_EQ(t->text(start, r.length < 0 ? -1 : start + r.length).toStdString(), want.toStdString());
                for (int i = 0; i < want.size(); ++i) {
                    const int column = r.column + i;
                    const QRect box = t->characterRect(start + i);
                    // From the end of the text before it to the end of the
                    // text with it, as the line was drawn.
                    const QPoint drawn_at =
                        client()->mapToGlobal(QPoint(line.x + metrics.horizontalAdvance(words.left(column)), line.y));
                    EXPECT_EQ(box.topLeft(), drawn_at) << "character " << column << " of the line";
                    EXPECT_EQ(box.left() + box.width(),
                              client()->mapToGlobal(QPoint(line.x + metrics.horizontalAdvance(words.left(column + 1)), 0)).x());
                    EXPECT_EQ(box.height(), drawn.line_height);
                    EXPECT_EQ(t->offsetAtPoint(box.center()), start + i);
                }
            }
            press(Qt::Key_Escape, Qt::ShiftModifier);
        },
    });
    EXPECT_EQ(status, 0);
}

// A quote in a collection of that one quote, so whichever is drawn it is.
std::string only(const std::string& quote) {
    std::string text = "*";
    for (int k = 1; k <= 110; ++k) text += quote + "*";
    return text;
}

struct DrawnCase {
    const char* name;
    std::string quote;
    bool right_to_left;
};

void PrintTo(const DrawnCase& c, std::ostream* os) { *os << c.name; }

const DrawnCase kDrawnCases[] = {
    // Hillel's question, with a number that reads left to right inside it.
    {"Hebrew",
     "\xd7\x90\xd7\x9d \xd7\x90\xd7\x99\xd7\x9f \xd7\x90\xd7\xa0\xd7\x99 \xd7\x9c\xd7\x99, \xd7\x9e\xd7\x99 \xd7\x9c"
     "\xd7\x99? \xd7\x95\xd7\x9b\xd7\xa9\xd7\x90\xd7\xa0\xd7\x99 \xd7\x9c\xd7\xa2\xd7\xa6\xd7\x9e\xd7\x99, \xd7\x9e"
     "\xd7\x94 \xd7\x90\xd7\xa0\xd7\x99? \xd7\x95\xd7\x90\xd7\x9d \xd7\x9c\xd7\x90 \xd7\xa2\xd7\x9b\xd7\xa9\xd7\x99"
     "\xd7\x95, \xd7\x90\xd7\x99\xd7\x9e\xd7\xaa\xd7\x99? \xd7\x9e\xd7\xa9\xd7\xa0\xd7\x94 14 \xd7\x91\xd7\xa4\xd7\xa8"
     "\xd7\xa7 \xd7\x90.",
     true},
    {"WrappedEnglish",
     "One who asks a question is a fool for five minutes; one who does not ask remains a fool forever.\r\n"
     "  Proverb",
     false},
    // Wrapped between characters, no blank at the breaks.
    {"WrappedChinese",
     "\xe5\xad\xa6\xe8\x80\x8c\xe6\x97\xb6\xe4\xb9\xa0\xe4\xb9\x8b\xef\xbc\x8c\xe4\xb8\x8d\xe4\xba\xa6\xe8\xaf\xb4\xe4"
     "\xb9\x8e\xef\xbc\x9f\xe6\x9c\x89\xe6\x9c\x8b\xe8\x87\xaa\xe8\xbf\x9c\xe6\x96\xb9\xe6\x9d\xa5\xef\xbc\x8c\xe4\xb8"
     "\x8d\xe4\xba\xa6\xe4\xb9\x90\xe4\xb9\x8e\xef\xbc\x9f\xe4\xba\xba\xe4\xb8\x8d\xe7\x9f\xa5\xe8\x80\x8c\xe4\xb8\x8d"
     "\xe6\x84\xa0\xef\xbc\x8c\xe4\xb8\x8d\xe4\xba\xa6\xe5\x90\x9b\xe5\xad\x90\xe4\xb9\x8e\xef\xbc\x9f"
     "\xe6\xb8\xa9\xe6\x95\x85\xe8\x80\x8c\xe7\x9f\xa5\xe6\x96\xb0\xef\xbc\x8c\xe5\x8f\xaf\xe4\xbb\xa5"
     "\xe4\xb8\xba\xe5\xb8\x88\xe7\x9f\xa3\xe3\x80\x82",
     false},
};

class DrawnLines : public AccessibleQuote, public ::testing::WithParamInterface<DrawnCase> {};

// What a reader is told of each drawn row: its line is that row (the blank
// or line break where it was broken with it), and each character's box
// stands on that character's ink, in the line's own direction, with the
// character under a point where its box is. The text stays in the order it
// was written.
TEST_P(DrawnLines, LinesAndCharacterBoxesAreWhatWasDrawn) {
    const DrawnCase& c = GetParam();
    write_collection(only(c.quote));
    const int status = run({[&] {
        ASSERT_FALSE(draws.empty());
        // A copy: the grab below paints again, and draws grows.
        const platform::test::DrawTextCall drawn = draws.back();
        ASSERT_EQ(drawn.bytes, c.quote);
        ASSERT_GT(drawn.lines.size(), 1u) << "the quote wraps";
        QAccessibleTextInterface* t = quote_area()->textInterface();
        ASSERT_NE(t, nullptr);
        const QString read = t->text(0, t->characterCount());
        QString written = QString::fromStdString(c.quote);
        written.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        EXPECT_EQ(read, written) << "in the order it was written";

        const QImage shot = client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shot.devicePixelRatio(), 1.0);
        const QColor background = shot.pixelColor(0, 0);
        const QFontMetrics metrics(client()->font());
        // Ink in the columns [x0, x1) of a drawn row.
        auto ink_between = [&](int x0, int x1, int top) {
            for (int x = x0; x < x1; ++x)
                for (int y = top; y < top + drawn.line_height; ++y)
                    if (shot.pixelColor(x, y) != background) return true;
            return false;
        };

        std::vector<int> starts;
        ASSERT_NO_FATAL_FAILURE(find_row_starts(read, drawn.lines, &starts));
        QString lines_joined;
        for (std::size_t i = 0; i < drawn.lines.size(); ++i) {
            const platform::DrawnLine& line = drawn.lines[i];
            const QString words = QString::fromStdString(line.text);
            SCOPED_TRACE("row " + std::to_string(i) + ": " + line.text);
            EXPECT_EQ(line.right_to_left, c.right_to_left);
            const int begin = i == 0 ? 0 : starts[i];
            const int end = i + 1 < drawn.lines.size() ? starts[i + 1] : t->characterCount();

            // The row as a line, asked from its first character, its last
            // and the one after it, from the row before and the row after.
            for (int offset : {begin, begin + static_cast<int>(words.size()) - 1}) {
                int s = -2, e = -2;
                const QString at_line = t->textAtOffset(offset, QAccessible::LineBoundary, &s, &e);
                EXPECT_EQ(at_line.trimmed().toStdString(), words.trimmed().toStdString()) << "at " << offset;
                EXPECT_EQ(s, begin);
                EXPECT_EQ(e, end);
            }
            int s = -2, e = -2;
            lines_joined += t->textAtOffset(begin, QAccessible::LineBoundary, &s, &e);
            if (i > 0) {
                t->textAfterOffset(starts[i - 1], QAccessible::LineBoundary, &s, &e);
                EXPECT_EQ(s, begin) << "the line after the row above";
                t->textBeforeOffset(begin, QAccessible::LineBoundary, &s, &e);
                EXPECT_EQ(e, begin) << "the line before ends where this one begins";
            }

            // Each character's box: on the row, side by side with no gap
            // or overlap, across the row as wide as it was drawn, on ink
            // unless it is a blank, and found again at its own centre.
            const int row_left = line.x, row_right = line.x + metrics.horizontalAdvance(words);
            std::vector<std::pair<int, int>> boxes;
            for (int k = 0; k < words.size(); ++k) {
                SCOPED_TRACE("character " + std::to_string(k));
                const QRect box = t->characterRect(starts[i] + k);
                const QRect local(client()->mapFromGlobal(box.topLeft()), box.size());
                ASSERT_GT(local.width(), 0);
                EXPECT_EQ(local.top(), line.y);
                EXPECT_EQ(local.height(), drawn.line_height);
                EXPECT_GE(local.left(), row_left);
                EXPECT_LE(local.left() + local.width(), row_right);
                if (words[k] == QLatin1Char(' ')) {
                    EXPECT_FALSE(ink_between(local.left() + 1, local.left() + local.width() - 1, line.y))
                        << "ink in a blank's box";
                } else {
                    EXPECT_TRUE(ink_between(local.left(), local.left() + local.width(), line.y))
                        << "no ink in the box of " << words.mid(k, 1).toStdString();
                }
                EXPECT_EQ(t->offsetAtPoint(box.center()), starts[i] + k);
                boxes.emplace_back(local.left(), local.left() + local.width());
            }
            // The first character written stands at the row's reading end.
            if (c.right_to_left)
                EXPECT_EQ(boxes.front().second, row_right) << "the first character at the right end";
            else
                EXPECT_EQ(boxes.front().first, row_left);
            std::sort(boxes.begin(), boxes.end());
            EXPECT_EQ(boxes.front().first, row_left);
            EXPECT_EQ(boxes.back().second, row_right);
            for (std::size_t k = 1; k < boxes.size(); ++k)
                EXPECT_EQ(boxes[k].first, boxes[k - 1].second) << "a gap or overlap between boxes";
        }
        EXPECT_EQ(lines_joined, read) << "the lines are the whole quote";
        press(Qt::Key_Escape, Qt::ShiftModifier);
    }});
    EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Zidodi, DrawnLines, ::testing::ValuesIn(kDrawnCases),
                         [](const ::testing::TestParamInfo<DrawnCase>& info) { return std::string(info.param.name); });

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
                // In the three parts a reader takes: no mnemonic, no
                // sequence, the shortcut.
                EXPECT_EQ(action->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
                          QStringList{QString::fromStdString(";;" + want[i].key)});
            }
            // The menu itself still shows the keys beside the labels.
            EXPECT_EQ(help->actions()[1]->text().toStdString(), "&See Another Quote\tF2");
            press(Qt::Key_Escape, Qt::ShiftModifier);
        },
    });
    EXPECT_EQ(status, 0);
}

// What a reader would be told of the quote area: each Focus event sent for
// it, and whether it had the focus then. Offscreen no bridge switches the
// events on, so the test does, as a reader's bridge would.
struct FocusTold {
    bool had_focus;
};
std::vector<FocusTold>* g_focus_told = nullptr;
QObject* g_quote_area = nullptr;

void note_focus_told(QAccessibleEvent* event) {
    if (g_focus_told && event->type() == QAccessible::Focus && event->object() == g_quote_area)
        g_focus_told->push_back({static_cast<QWidget*>(g_quote_area)->hasFocus()});
}

class ToldQuote : public AccessibleQuote {
protected:
    void SetUp() override {
        AccessibleQuote::SetUp();
        g_focus_told = &focus_told;
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
        QAccessible::installUpdateHandler(note_focus_told);
    }
    void TearDown() override {
        QAccessible::installUpdateHandler(nullptr);
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
        g_focus_told = nullptr;
        g_quote_area = nullptr;
        AccessibleQuote::TearDown();
    }
    // A key to the window that has the keyboard, through the window system.
    static void key(int qt_key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWindow* w = QGuiApplication::focusWindow();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, static_cast<Qt::Key>(qt_key), modifiers);
    }
    std::vector<FocusTold> focus_told;
};

// The quote a search finds is drawn while the Search dialog, not the quote
// area, has the keyboard: the reader hears the new quote when the window
// gets the keyboard back, so the quote area is neither made anew nor said
// to have the focus while it has not.
TEST_F(ToldQuote, AQuoteFoundFromTheSearchDialogClaimsNoFocus) {
    write_collection(accessible_collection());
    ASSERT_NE(number_at(1000), 8);
    QAccessible::Id before = 0;
    const int status = run({
        [&] {
            g_quote_area = client();
            ASSERT_NE(quote_area(), nullptr);
            before = QAccessible::uniqueId(quote_area());
            press(Qt::Key_F3);
        },
        [&] {
            ASSERT_FALSE(client()->hasFocus());
            // Tab to the field, the key word, back to Find and Space on it.
            key(Qt::Key_Tab);
            key(Qt::Key_8);
            key(Qt::Key_Tab, Qt::ShiftModifier);
            // (Qt itself tells of the focus the quote area lost to the dialog.)
            focus_told.clear();
            key(Qt::Key_Space);
        },
        [&] {
            EXPECT_EQ(name_read(), read_aloud(8)) << "the quote found";
            EXPECT_TRUE(client()->hasFocus()) << "the keyboard back with the quote area";
            EXPECT_EQ(QAccessible::uniqueId(quote_area()), before) << "the quote area was made anew";
            // As it gets the keyboard back, and only then.
            EXPECT_FALSE(focus_told.empty());
            for (const FocusTold& told : focus_told) EXPECT_TRUE(told.had_focus) << "told of a focus it had not";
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

