// What a screen reader gets from the main window: the quote area's
// accessible name is the quote as drawn, decoded as shown, and it follows
// each new quote drawn. (The change itself is announced by Qt when the name
// is set; the offscreen platform has no accessibility bridge to hear it.)
#include "gui_fixture.h"

#include <QAccessible>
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
    std::string name_read() const {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(client());
        return a ? a->text(QAccessible::Name).toStdString() : "<no accessible interface>";
    }
};

TEST_F(AccessibleQuote, NameIsTheQuoteAsDrawnAndFollowsF2) {
    write_collection(accessible_collection());
    ASSERT_NE(number_at(1000), number_at(1001));
    ASSERT_GT(number_at(1000), 0);
    ASSERT_GT(number_at(1001), 0);
    const int status = run({
        [&] {
            EXPECT_EQ(name_read(), read_aloud(number_at(1000)));
            now = 1001;
            press(Qt::Key_F2);
        },
        [&] {
            EXPECT_EQ(name_read(), read_aloud(number_at(1001)));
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

}  // namespace
