// The program on the machine's own fonts, whatever they are (this program
// alone is run without the test font): a quote is drawn inside the window,
// and each line breaks where the next word would no longer have fitted, as
// the window's font measures it. Nothing here knows a font's sizes.
#include "gui_fixture.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include <string>
#include <vector>

namespace {

struct OwnFontCase {
    const char* name;
    std::string quote;  // UTF-8, words parted by single blanks, no line breaks
};

void PrintTo(const OwnFontCase& c, std::ostream* os) { *os << c.name; }

// The same quote 110 times, so any random draw but quote 0 shows it.
std::string repeated(const std::string& quote) {
    std::string text = "*";
    for (int k = 0; k < 110; ++k) text += quote + "*";
    return text;
}

std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (end > start) out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

int width_of(const QFontMetrics& fm, const std::string& utf8) {
    return fm.horizontalAdvance(QString::fromStdString(utf8));
}

class OwnFonts : public GuiTest, public ::testing::WithParamInterface<OwnFontCase> {};

TEST_P(OwnFonts, QuoteIsDrawnInsideTheWindowAndBreaksWhereTheNextWordWouldNotFit) {
    const std::string& quote = GetParam().quote;
    write_collection(repeated(quote));
    ASSERT_EQ(quote_at(1000), quote);
    const int status = run({[&] {
        ASSERT_FALSE(draws.empty());
        // A copy: the grab below paints again, and draws grows.
        const platform::test::DrawTextCall call = draws.back();
        const QFontMetrics fm(client()->font());
        SCOPED_TRACE("font: " + QFontInfo(client()->font()).family().toStdString());
        const int box_width = call.rect.right - call.rect.left;
        ASSERT_GE(call.lines.size(), 2u) << "the quote wraps";

        // Wrapping only parts the words, and keeps all of them in order.
        std::vector<std::string> drawn_words;
        for (const auto& l : call.lines)
            for (std::string& w : words_of(l.text)) drawn_words.push_back(std::move(w));
        EXPECT_EQ(drawn_words, words_of(quote));

        for (std::size_t i = 0; i < call.lines.size(); ++i) {
            const platform::DrawnLine& line = call.lines[i];
            SCOPED_TRACE(line.text);
            // Inside the window: within the text box, above the bottom.
            EXPECT_EQ(line.x, call.rect.left);
            EXPECT_GE(line.y, 0);
            EXPECT_LE(line.y + call.line_height, client()->height());
            EXPECT_NE(line.text.front(), ' ');
            EXPECT_NE(line.text.back(), ' ');
            // Each line fits; the next line's first word would not have.
            EXPECT_LE(width_of(fm, line.text), box_width);
            if (i + 1 < call.lines.size()) {
                const std::string next_word = words_of(call.lines[i + 1].text).front();
                EXPECT_GT(width_of(fm, line.text + " " + next_word), box_width)
                    << "\"" << next_word << "\" would have fitted on this line";
            }
        }

        // Every line's band holds ink, and no ink lies right of the box or
        // below the last line.
        const QImage shot = client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor background = QApplication::palette().color(QPalette::Base);
        const int last_bottom = call.lines.back().y + call.line_height;
        std::vector<int> inked_rows(call.lines.size(), 0);
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                if (shot.pixelColor(x, y) == background) continue;
                ASSERT_LE(x, call.rect.right) << "ink right of the text box at " << x << "," << y;
                ASSERT_LT(y, last_bottom) << "ink below the last line at " << x << "," << y;
                for (std::size_t i = 0; i < call.lines.size(); ++i)
                    if (y >= call.lines[i].y && y < call.lines[i].y + call.line_height) ++inked_rows[i];
            }
        for (std::size_t i = 0; i < call.lines.size(); ++i)
            EXPECT_GT(inked_rows[i], 0) << "nothing drawn for line " << i << ": " << call.lines[i].text;
        press(Qt::Key_Escape, Qt::ShiftModifier);
    }});
    EXPECT_EQ(status, 0);
}

// A few lines each, short enough for any font's line height to keep them
// inside the window, in scripts that wrap at blanks (scripts_test.cpp has
// those that wrap between characters).
const OwnFontCase kQuotes[] = {
    {"Latin", "One who asks a question is a fool for five minutes; one who does not ask remains a fool forever."},
    {"WideAndNarrowLetters", "WWW iii MMM lll WMW ili WWWW iiii MWMW llll WWW iii MMM lll WMW ili WWWW iiii"},
    {"AccentsGreekCyrillic", "Café naïve γνῶθι σεαυτόν познай себя самого été à l'école Ærø Łódź Ørsted"},
};

INSTANTIATE_TEST_SUITE_P(Scripts, OwnFonts, ::testing::ValuesIn(kQuotes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
