// Ctrl+C and Ctrl+Insert put the quote shown on the clipboard: its text as
// the window decodes it, each of its own line breaks one newline, without
// the blank after its '*' and the blank lines before and after it.
#include "gui_fixture.h"

#include <QApplication>
#include <QClipboard>

namespace {

struct CopyCase {
    const char* name;
    std::string quote;     // the bytes of every quote in the collection
    std::string copied;    // UTF-8, as a paste gives it back
    bool wraps = false;    // the window breaks a line of it
    std::string drawn_before = "";  // what the window draws before the copy's first line
};

std::string clipboard_text() { return QGuiApplication::clipboard()->text().toStdString(); }

// The lines drawn, without the blank ones at either end, one newline apart.
std::string drawn_text(std::vector<std::string> lines) {
    const auto blank = [](const std::string& l) { return l.find_first_not_of(" \t") == std::string::npos; };
    while (!lines.empty() && blank(lines.front())) lines.erase(lines.begin());
    while (!lines.empty() && blank(lines.back())) lines.pop_back();
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class CopyTheQuote : public GuiTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyTheQuote, CtrlCCopiesTheQuoteAsShown) {
    const CopyCase& c = GetParam();
    std::string text = "*";
    for (int k = 0; k < 110; ++k) text += c.quote + "*";
    write_collection(text);
    ASSERT_EQ(quote_at(1000), c.quote);
    QGuiApplication::clipboard()->setText("left from before");
    const int status = run({
        [&] { press(Qt::Key_C, Qt::ControlModifier); },
        [&] {
            EXPECT_EQ(clipboard_text(), c.copied);
            // Unwrapped, the lines drawn are the lines copied, the first
            // with the blank after the '*' that the copy leaves out.
            const std::string drawn = c.drawn_before + c.copied;
            if (c.wraps) EXPECT_NE(drawn_text(last_lines()), drawn) << "the quote wraps";
            else EXPECT_EQ(drawn_text(last_lines()), drawn);
            press(Qt::Key_Escape, Qt::ShiftModifier);
        },
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(boxes.empty());
}

const CopyCase kQuotes[] = {
    {"LeadingAndTrailingLineBreaks", "\r\nWell done is better than well said.\r\n  -- Benjamin Franklin\r\n",
     "Well done is better than well said.\n  -- Benjamin Franklin"},
    {"BlankLinesOfSpacesAroundAndOneInside", "\n  \n\tFirst\n\n  second\n \t\n", "\tFirst\n\n  second"},
    {"LoneCarriageReturns", "\rOne\rTwo\r", "One\nTwo"},
    {"NoLineBreakAtAll", "Tight quote", "Tight quote"},
    // "* " before the first word, as collections are written.
    {"TheBlankAfterTheStarLeftOut", " Well done is better than well said.\r\n  -- Benjamin Franklin\r\n",
     "Well done is better than well said.\n  -- Benjamin Franklin", false, " "},
    {"OnlyOneBlankLeftOut", "  Two blanks", " Two blanks", false, " "},
    {"ABlankAfterALineBreakStays", "\r\n Indented\r\n", " Indented"},
    {"ATabAfterTheStarStays", "\tTabbed", "\tTabbed"},
    {"TheBlankThenBlankLines", " \r\n\r\nLater\r\n", "Later"},
    {"Windows1252", "\r\nCaf\xe9 \x93quoted\x94 & more\r\n", "Caf\xc3\xa9 \xe2\x80\x9cquoted\xe2\x80\x9d & more"},
    {"Utf8", "\r\nNa\xc3\xafve \xe2\x80\x93 fa\xc3\xa7" "ade\r\n", "Na\xc3\xafve \xe2\x80\x93 fa\xc3\xa7" "ade"},
    {"OnlyBlanks", "\r\n   \r\n\t\r\n", ""},
    // Wrapping is the window's: the copy keeps the quote's own lines, which
    // a paste wraps again to its own width.
    {"ALongLineStaysOneLine",
     "\r\nMeasure twice and cut once, for the saw forgives nothing; and when the plank is short, blame the rule.\r\n",
     "Measure twice and cut once, for the saw forgives nothing; and when the plank is short, blame the rule.",
     true},
};

INSTANTIATE_TEST_SUITE_P(Quotes, CopyTheQuote, ::testing::ValuesIn(kQuotes),
                         [](const auto& info) { return std::string(info.param.name); });

// Either key copies, and always the quote shown now.
TEST_F(GuiTest, CtrlInsertCopiesTooAndEachCopyTakesTheQuoteShownNow) {
    std::string text = "*";
    for (int k = 1; k <= 110; ++k) text += "\r\nQuote number " + std::to_string(k) + "\r\n*";
    write_collection(text);
    const auto number = [&](std::time_t s) { return "Quote number " + std::to_string(number_at(s)); };
    ASSERT_NE(number(1000), number(1001));
    const int status = run({
        [&] { press(Qt::Key_Insert, Qt::ControlModifier); },
        [&] {
            EXPECT_EQ(clipboard_text(), number(1000));
            now = 1001;
            press(Qt::Key_F2);
        },
        [&] {
            EXPECT_EQ(clipboard_text(), number(1000)) << "F2 copies nothing";
            press(Qt::Key_C, Qt::ControlModifier);
        },
        [&] {
            EXPECT_EQ(clipboard_text(), number(1001));
            // Neither C alone nor Shift+Insert (a paste elsewhere) copies.
            QGuiApplication::clipboard()->setText("kept");
            press(Qt::Key_C);
            press(Qt::Key_Insert, Qt::ShiftModifier);
            press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        },
        [&] {
            EXPECT_EQ(clipboard_text(), "kept");
            press(Qt::Key_Escape, Qt::ShiftModifier);
        },
    });
    EXPECT_EQ(status, 0);
}

}  // namespace

namespace {

// Each copy gives the clipboard a new block and the one before back to the
// local heap: many copies later the heap holds the collection and one quote,
// and a copy still takes the quote shown now.
TEST_F(GuiTest, ManyCopiesHoldOnlyTheLastBlock) {
    constexpr int kQuoteBytes = 250;
    constexpr int kCopies = 200;  // together far more than the heap holds
    std::string text = "*";
    for (int k = 1; k <= 110; ++k) {
        std::string quote = "\r\nQuote number " + std::to_string(k) + " ";
        text += quote + std::string(kQuoteBytes - quote.size(), 'x') + "*";
    }
    write_collection(text);
    ASSERT_GT(kCopies * kQuoteBytes, static_cast<int>(kLocalHeapBytes));
    const auto number = [&](std::time_t s) { return "Quote number " + std::to_string(number_at(s)) + " "; };
    ASSERT_NE(number(1000), number(1001));
    std::vector<std::function<void()>> steps(kCopies, [&] { press(Qt::Key_C, Qt::ControlModifier); });
    steps.push_back([&] {
        EXPECT_EQ(clipboard_text().substr(0, number(1000).size()), number(1000));
        now = 1001;
        press(Qt::Key_F2);
        press(Qt::Key_C, Qt::ControlModifier);
    });
    steps.push_back([&] {
        EXPECT_EQ(clipboard_text().substr(0, number(1001).size()), number(1001));
        // Room for all but the collection, the one block the clipboard holds
        // and a little slack.
        const HLOCAL rest =
            LocalAlloc(LMEM_MOVEABLE, kLocalHeapBytes - static_cast<UINT>(text.size() + kQuoteBytes + 256));
        EXPECT_NE(rest, nullptr) << "the heap still holds blocks of earlier copies";
        if (rest) LocalFree(rest);
        press(Qt::Key_Escape, Qt::ShiftModifier);
    });
    EXPECT_EQ(run(steps), 0);
}

}  // namespace
