// Quotes in scripts other than Latin, drawn by the real window with the
// machine's fonts: text without blanks wraps inside the text box between
// characters, never before a closing mark or after an opening one, and a
// right-to-left paragraph stands against the right margin in the order its
// reader expects, its full stop at the left end, while a screen reader
// still gets the text in the order it was written.
#include "gui_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct ScriptCase {
    const char* name;
    QFontDatabase::WritingSystem script;  // a font for it must be there
    std::string quote;
    bool right_to_left;
    bool without_blanks;  // Chinese or Japanese: every wrapped line is full
    // The paragraph's last line ends in a full stop, which a reader of the
    // paragraph's direction finds at its end: the right end, or the left.
    bool ends_in_full_stop;
};

void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

// The same quote in every place a draw can reach (quotes 0 to 102), quote 0
// after the byte it loses.
std::string everywhere(const std::string& quote) {
    std::string text = "\n" + quote;
    for (int k = 1; k <= 102; ++k) text += "*" + quote;
    return text;
}

QString text_of(const std::string& s) { return QString::fromStdString(s); }

// Marks that may not begin a line, and those that may not end one.
const QString kClosing = QString::fromUtf8("\xe3\x80\x82\xe3\x80\x81\xef\xbc\x8c\xef\xbc\x81\xef\xbc\x9f\xe3\x80\x8d\xe3\x80\x8b");
const QString kOpening = QString::fromUtf8("\xe3\x80\x8c\xe3\x80\x8a");

class ScriptsTest : public GuiTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ScriptsTest, WrapsInsideTheBoxInReadingOrder) {
    const ScriptCase& c = GetParam();
    // Without a font for its script, a quote is drawn as boxes and nothing
    // here would show what a reader sees.
    if (QFontDatabase::families(c.script).isEmpty())
        GTEST_SKIP() << "no font here for " << QFontDatabase::writingSystemName(c.script).toStdString()
                     << " (fonts-noto-cjk and fonts-noto-core have them; scripts/deps.sh installs both)";
    write_collection(everywhere(c.quote));
    const int status = run({[&] {
        ASSERT_FALSE(draws.empty());
        // A copy: the grab below paints again, and draws grows.
        const platform::test::DrawTextCall call = draws.back();
        ASSERT_EQ(call.bytes, c.quote);
        const QFontMetrics fm(client()->font());
        const int box_width = call.rect.right - call.rect.left;
        // The first paragraph: the quote's lines up to its first line break.
        const std::string paragraph = c.quote.substr(0, c.quote.find('\r'));
        // Its lines: wrapping drops only the blanks at the breaks it makes.
        auto without_blanks = [](std::string s) {
            std::erase(s, ' ');
            return s;
        };
        const std::string letters = without_blanks(paragraph);
        std::vector<platform::DrawnLine> lines;
        std::string joined;
        for (const auto& l : call.lines) {
            if (joined.size() >= letters.size()) break;
            lines.push_back(l);
            joined += without_blanks(l.text);
        }
        EXPECT_EQ(joined, letters) << "a break drops nothing but blanks";
        ASSERT_GT(lines.size(), 1u) << "the paragraph wraps";
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const QString text = text_of(lines[i].text);
            SCOPED_TRACE(lines[i].text);
            const int width = fm.horizontalAdvance(text);
            EXPECT_EQ(lines[i].right_to_left, c.right_to_left);
            EXPECT_LE(width, box_width);
            EXPECT_GE(lines[i].x, call.rect.left);
            if (c.right_to_left) {
                EXPECT_EQ(lines[i].x + width, call.rect.right) << "against the right margin";
            } else {
                EXPECT_EQ(lines[i].x, call.rect.left);
            }
            EXPECT_FALSE(kClosing.contains(text.front())) << "a closing mark begins a line";
            EXPECT_FALSE(kOpening.contains(text.back())) << "an opening mark ends a line";
            if (c.without_blanks && i + 1 < lines.size()) {
                EXPECT_GT(fm.horizontalAdvance(text + text_of(lines[i + 1].text).left(2)), box_width)
                    << "the line could have taken more";
            }
        }

        // A screen reader gets the quote in the order it was written, each
        // line break as one '\n', whatever order the lines are drawn in.
        QAccessibleInterface* area = QAccessible::queryAccessibleInterface(client());
        QAccessibleTextInterface* reader = area ? area->textInterface() : nullptr;
        ASSERT_NE(reader, nullptr);
        QString written = text_of(c.quote);
        written.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        EXPECT_EQ(reader->text(0, reader->characterCount()), written);

        // What reaches the screen: ink only between the box's margins, and
        // the paragraph's final full stop where its reader looks for it.
        const QImage shot = client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal scale = shot.devicePixelRatio();
        const QColor background = QApplication::palette().color(QPalette::Base);
        auto inked = [&](int x, int y) { return shot.pixelColor(x, y) != background; };
        const int top = static_cast<int>(call.rect.top * scale);
        const int bottom = static_cast<int>((lines.back().y + call.line_height) * scale);
        int left_ink = shot.width(), right_ink = -1;
        for (int y = top; y < bottom && y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (inked(x, y)) {
                    left_ink = std::min(left_ink, x);
                    right_ink = std::max(right_ink, x);
                }
        ASSERT_GE(right_ink, 0) << "nothing was drawn";
        EXPECT_GE(left_ink, static_cast<int>(call.rect.left * scale));
        EXPECT_LE(right_ink, static_cast<int>(call.rect.right * scale));
        if (c.ends_in_full_stop) {
            // On the last line the outermost ink at the reading end is the
            // full stop: a dot on the baseline, nothing above it. Only the
            // line's own box is looked at, and from the top of its small
            // letters down, where the line above cannot reach.
            const platform::DrawnLine& last = lines.back();
            const int x0 = static_cast<int>(last.x * scale);
            const int x1 = static_cast<int>((last.x + fm.horizontalAdvance(text_of(last.text))) * scale);
            const int y0 = static_cast<int>((last.y + fm.ascent() - fm.xHeight()) * scale);
            const int y1 = static_cast<int>((last.y + fm.ascent() + 1) * scale);
            int end_column = -1;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1 && x < shot.width(); ++x)
                    if (inked(x, y) && (end_column < 0 || (c.right_to_left ? x < end_column : x > end_column)))
                        end_column = x;
            ASSERT_GE(end_column, 0) << "the last line has no ink";
            const int dot_top = static_cast<int>((last.y + fm.ascent() - fm.xHeight() / 2) * scale);
            for (int y = y0; y < dot_top; ++y) {
                EXPECT_FALSE(inked(end_column, y))
                    << "ink at the reading end reaches above a full stop, " << (dot_top - y) << " pixels up";
            }
        }
        press(Qt::Key_Escape, Qt::ShiftModifier);
    }});
    EXPECT_EQ(status, 0);
}

const ScriptCase kScripts[] = {
    {"Chinese", QFontDatabase::SimplifiedChinese,
     "\xe5\xad\xa6\xe8\x80\x8c\xe6\x97\xb6\xe4\xb9\xa0\xe4\xb9\x8b\xef\xbc\x8c\xe4\xb8\x8d\xe4\xba\xa6\xe8\xaf\xb4\xe4"
     "\xb9\x8e\xef\xbc\x9f\xe6\x9c\x89\xe6\x9c\x8b\xe8\x87\xaa\xe8\xbf\x9c\xe6\x96\xb9\xe6\x9d\xa5\xef\xbc\x8c\xe4\xb8"
     "\x8d\xe4\xba\xa6\xe4\xb9\x90\xe4\xb9\x8e\xef\xbc\x9f\xe4\xba\xba\xe4\xb8\x8d\xe7\x9f\xa5\xe8\x80\x8c\xe4\xb8\x8d"
     "\xe6\x84\xa0\xef\xbc\x8c\xe4\xb8\x8d\xe4\xba\xa6\xe5\x90\x9b\xe5\xad\x90\xe4\xb9\x8e\xef\xbc\x9f\r\n"
     "  \xe2\x80\x94\xe2\x80\x94 \xe3\x80\x8a\xe8\xae\xba\xe8\xaf\xad\xe3\x80\x8b",
     false, true, false},
    {"JapaneseWithKanaAndFullStops", QFontDatabase::Japanese,
     "\xe5\x90\xbe\xe8\xbc\xa9\xe3\x81\xaf\xe7\x8c\xab\xe3\x81\xa7\xe3\x81\x82\xe3\x82\x8b\xe3\x80\x82\xe5\x90\x8d\xe5"
     "\x89\x8d\xe3\x81\xaf\xe3\x81\xbe\xe3\x81\xa0\xe7\x84\xa1\xe3\x81\x84\xe3\x80\x82\xe3\x81\xa9\xe3\x81\x93\xe3\x81"
     "\xa7\xe7\x94\x9f\xe3\x82\x8c\xe3\x81\x9f\xe3\x81\x8b\xe3\x81\xa8\xe3\x82\x93\xe3\x81\xa8\xe8\xa6\x8b\xe5\xbd\x93"
     "\xe3\x81\x8c\xe3\x81\xa4\xe3\x81\x8b\xe3\x81\xac\xe3\x80\x82\xe3\x80\x8c\xe3\x83\x8b\xe3\x83\xa3\xe3\x83\xbc\xe3"
     "\x80\x8d\xe3\x81\xa8\xe6\xb3\xa3\xe3\x81\x84\xe3\x81\xa6\xe3\x81\x84\xe3\x81\x9f\xe3\x80\x82",
     false, true, false},
    {"Thai", QFontDatabase::Thai,
     "\xe0\xb8\xa0\xe0\xb8\xb2\xe0\xb8\xa9\xe0\xb8\xb2\xe0\xb9\x84\xe0\xb8\x97\xe0\xb8\xa2\xe0\xb9\x80\xe0\xb8\x82\xe0"
     "\xb8\xb5\xe0\xb8\xa2\xe0\xb8\x99\xe0\xb8\x95\xe0\xb8\xb4\xe0\xb8\x94\xe0\xb8\x81\xe0\xb8\xb1\xe0\xb8\x99\xe0\xb9"
     "\x82\xe0\xb8\x94\xe0\xb8\xa2\xe0\xb9\x84\xe0\xb8\xa1\xe0\xb9\x88\xe0\xb8\xa1\xe0\xb8\xb5\xe0\xb8\x81\xe0\xb8\xb2"
     "\xe0\xb8\xa3\xe0\xb9\x80\xe0\xb8\xa7\xe0\xb9\x89\xe0\xb8\x99\xe0\xb8\xa7\xe0\xb8\xa3\xe0\xb8\xa3\xe0\xb8\x84\xe0"
     "\xb8\xa3\xe0\xb8\xb0\xe0\xb8\xab\xe0\xb8\xa7\xe0\xb9\x88\xe0\xb8\xb2\xe0\xb8\x87\xe0\xb8\x84\xe0\xb8\xb3 \xe0"
     "\xb8\x9c\xe0\xb8\xb9\xe0\xb9\x89\xe0\xb8\xad\xe0\xb9\x88\xe0\xb8\xb2\xe0\xb8\x99\xe0\xb8\x88\xe0\xb8\xb6\xe0\xb8"
     "\x87\xe0\xb8\x95\xe0\xb9\x89\xe0\xb8\xad\xe0\xb8\x87\xe0\xb8\xa3\xe0\xb8\xb9\xe0\xb9\x89\xe0\xb8\xa7\xe0\xb9\x88"
     "\xe0\xb8\xb2\xe0\xb8\x84\xe0\xb8\xb3\xe0\xb8\xab\xe0\xb8\x99\xe0\xb8\xb6\xe0\xb9\x88\xe0\xb8\x87\xe0\xb8\x88\xe0"
     "\xb8\x9a\xe0\xb8\x97\xe0\xb8\xb5\xe0\xb9\x88\xe0\xb9\x83\xe0\xb8\x94\xe0\xb9\x81\xe0\xb8\xa5\xe0\xb8\xb0\xe0\xb8"
     "\x84\xe0\xb8\xb3\xe0\xb8\x95\xe0\xb9\x88\xe0\xb8\xad\xe0\xb9\x84\xe0\xb8\x9b\xe0\xb9\x80\xe0\xb8\xa3\xe0\xb8\xb4"
     "\xe0\xb9\x88\xe0\xb8\xa1\xe0\xb8\x97\xe0\xb8\xb5\xe0\xb9\x88\xe0\xb9\x83\xe0\xb8\x94",
     false, false, false},
    {"Hebrew", QFontDatabase::Hebrew,
     "\xd7\x9e\xd7\x99 \xd7\xa9\xd7\xa9\xd7\x95\xd7\x90\xd7\x9c \xd7\xa9\xd7\x90\xd7\x9c\xd7\x94 \xd7\x94\xd7\x95\xd7"
     "\x90 \xd7\x98\xd7\x99\xd7\xa4\xd7\xa9 \xd7\x9c\xd7\x97\xd7\x9e\xd7\xa9 \xd7\x93\xd7\xa7\xd7\x95\xd7\xaa, \xd7\x95"
     "\xd7\x9e\xd7\x99 \xd7\xa9\xd7\x90\xd7\x99\xd7\xa0\xd7\x95 \xd7\xa9\xd7\x95\xd7\x90\xd7\x9c \xd7\xa0\xd7\xa9\xd7"
     "\x90\xd7\xa8 \xd7\x98\xd7\x99\xd7\xa4\xd7\xa9 \xd7\x9c\xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d.\r\n"
     "  \xe2\x80\x94 \xd7\xa4\xd7\xaa\xd7\x92\xd7\x9d \xd7\xa1\xd7\x99\xd7\xa0\xd7\x99",
     true, false, true},
    {"ArabicWithALatinWord", QFontDatabase::Arabic,
     "\xd8\xa3\xd9\x86\xd8\xa7 \xd8\xa3\xd9\x83\xd8\xaa\xd8\xa8 \xd8\xa8\xd8\xb1\xd9\x86\xd8\xa7\xd9\x85\xd8\xac\xd9"
     "\x8a \xd8\xa8\xd9\x84\xd8\xba\xd8\xa9 C++ \xd9\x83\xd9\x84 \xd9\x8a\xd9\x88\xd9\x85\xd8\x8c \xd9\x88\xd9\x87\xd9"
     "\x88 \xd9\x8a\xd8\xb9\xd9\x85\xd9\x84 \xd8\xb9\xd9\x84\xd9\x89 \xd9\x83\xd9\x84 \xd8\xa7\xd9\x84\xd8\xb4\xd8\xa7"
     "\xd8\xb4\xd8\xa7\xd8\xaa \xd8\xa8\xd9\x84\xd8\xa7 \xd8\xaa\xd8\xba\xd9\x8a\xd9\x8a\xd8\xb1 \xd8\xa3\xd8\xa8\xd8"
     "\xaf\xd8\xa7.",
     true, false, true},
    {"LatinStaysLeftToRight", QFontDatabase::Latin,
     "Latin text keeps to the left margin and wraps at its blanks, as it always did, to the last word.",
     false, false, true},
};

INSTANTIATE_TEST_SUITE_P(Zidodi, ScriptsTest, ::testing::ValuesIn(kScripts),
                         [](const auto& info) { return std::string(info.param.name); });

// A Latin word wider than a line still stands alone and runs past the
// right edge, while the Chinese beside it wraps.
TEST_F(GuiTest, LongLatinWordStillRunsPastTheEdge) {
    const std::string word = "Pneumonoultramicroscopicsilicovolcanoconiosis-" + std::string(20, 'w');
    const std::string han = "\xe5\xad\xa6\xe8\x80\x8c\xe6\x97\xb6\xe4\xb9\xa0\xe4\xb9\x8b";
    const std::string quote = han + han + han + han + " " + word + " " + han;
    write_collection(everywhere(quote));
    const int status = run({[&] {
        const auto& call = draws.back();
        ASSERT_EQ(call.bytes, quote);
        std::vector<std::string> texts;
        for (const auto& l : call.lines) texts.push_back(l.text);
        const QFontMetrics fm(client()->font());
        ASSERT_GE(texts.size(), 3u);
        const auto at = std::find(texts.begin(), texts.end(), word);
        ASSERT_NE(at, texts.end()) << "the long word is a line of its own";
        EXPECT_GT(fm.horizontalAdvance(text_of(word)), call.rect.right - call.rect.left);
        EXPECT_EQ(call.lines[at - texts.begin()].x, call.rect.left);
        press(Qt::Key_Escape, Qt::ShiftModifier);
    }});
    EXPECT_EQ(status, 0);
}

}  // namespace
