// What reaches the screen: the window's pixels are those of the quote's
// lines drawn as plain text, '&' and markup included, the bytes shown as
// UTF-8 or Windows-1252, and long text cut off at the client area's bottom.
#include "gui_fixture.h"

#include "shell/ZIDODI.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace {

// The same quote 110 times, so any random draw but quote 0 shows it.
std::string repeated(const std::string& quote) {
    std::string text = "*";
    for (int k = 0; k < 110; ++k) text += quote + "*";
    return text;
}

// The client area as the program painted it.
QImage painted(QWidget* client) { return client->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The same lines drawn by hand with Qt at the same places.
QImage expected_image(QWidget* client, const std::vector<platform::DrawnLine>& lines) {
    QImage image(client->size() * client->devicePixelRatio(), QImage::Format_RGB32);
    image.setDevicePixelRatio(client->devicePixelRatio());
    QPainter p(&image);
    p.fillRect(QRect(QPoint(0, 0), client->size()), QApplication::palette().color(QPalette::Base));
    p.setPen(QApplication::palette().color(QPalette::Text));
    p.setFont(client->font());
    const QFontMetrics fm(client->font());
    for (const auto& l : lines) p.drawText(l.x, l.y + fm.ascent(), QString::fromStdString(l.text));
    return image;
}

struct RenderCase {
    const char* name;
    std::string quote;
    std::vector<std::string> lines;  // UTF-8, as they must read
};

void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.name; }

class RenderTest : public GuiTest, public ::testing::WithParamInterface<RenderCase> {};

TEST_P(RenderTest, PixelsAreThePlainTextLines) {
    write_collection(repeated(GetParam().quote));
    ASSERT_EQ(quote_at(1000), GetParam().quote);
    const int status = run({[&] {
        EXPECT_EQ(draws.back().bytes, GetParam().quote) << "the bytes are never changed";
        std::vector<std::string> texts;
        for (const auto& l : draws.back().lines) texts.push_back(l.text);
        EXPECT_EQ(texts, GetParam().lines);
        const QImage shot = painted(client());
        EXPECT_TRUE(shot == expected_image(client(), draws.back().lines));
        // Something is drawn, and only inside the text box's left and top margins.
        const QColor background = QApplication::palette().color(QPalette::Base);
        int inked = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixelColor(x, y) != background) {
                    ++inked;
                    EXPECT_GE(x, draws.back().rect.left);
                    EXPECT_GE(y, draws.back().rect.top);
                    if (x < draws.back().rect.left) return;
                }
        EXPECT_GT(inked, 50);
        press(Qt::Key_Escape, Qt::ShiftModifier);
    }});
    EXPECT_EQ(status, 0);
}

const RenderCase kRenders[] = {
    {"AmpersandAndMarkupAreLiteral", "Salt & <b>pepper</b> &amp;", {"Salt & <b>pepper</b> &amp;"}},
    {"CrLfLfAndCrBreakLines", "one\r\ntwo\nthree\rfour", {"one", "two", "three", "four"}},
    {"Windows1252Bytes", "caf\xe9 \x93ol\xe9\x94", {"caf\xc3\xa9 \xe2\x80\x9col\xc3\xa9\xe2\x80\x9d"}},
    {"Utf8Bytes", "na\xc3\xafve \xe2\x80\x94 ok", {"na\xc3\xafve \xe2\x80\x94 ok"}},
};

INSTANTIATE_TEST_SUITE_P(Zidodi, RenderTest, ::testing::ValuesIn(kRenders),
                         [](const auto& info) { return std::string(info.param.name); });

// A quote too long for the window wraps between words inside the box and
// simply runs out of the client area at the bottom; nothing scrolls. It is
// the quote drawn first, with short ones around it, so that the collection
// stays inside its size limit and the quote inside the 399 bytes it may have.
TEST_F(GuiTest, LongQuoteWrapsAndIsCutOffAtTheBottom) {
    std::string words;
    for (int i = 0; words.size() < 390; ++i) words += "WMW" + std::to_string(i) + " ";  // wide letters
    words.pop_back();
    ASSERT_LE(words.size(), 399u);
    std::string text = "*";
    for (int k = 1; k <= 110; ++k) text += (k == number_at(1000) ? words : "short") + "*";
    write_collection(text);
    ASSERT_EQ(quote_at(1000), words);
    const int status = run({[&] {
        const auto& call = draws.back();
        EXPECT_EQ(call.bytes, words);
        ASSERT_GT(call.lines.size(), 3u);
        EXPECT_EQ(call.lines.front().y, call.rect.top) << "nothing scrolls";
        const QFontMetrics fm(client()->font());
        for (const auto& l : call.lines) {
            EXPECT_LE(fm.horizontalAdvance(QString::fromStdString(l.text)), call.rect.right - call.rect.left);
            EXPECT_NE(l.text.front(), ' ') << "the blank at a break is not drawn";
        }
        EXPECT_GT(call.lines.back().y, client()->height()) << "the last lines fall below the client area";
        press(Qt::Key_Escape, Qt::ShiftModifier);
    }});
    EXPECT_EQ(status, 0);
}

TEST_F(GuiTest, EmptyQuotePaintsAnEmptyWindow) {
    write_collection(repeated(""));
    const int status = run({[&] {
        EXPECT_EQ(draws.back().bytes, "");
        const QImage shot = painted(client());
        const QColor background = QApplication::palette().color(QPalette::Base);
        bool blank = true;
        for (int y = 0; y < shot.height() && blank; ++y)
            for (int x = 0; x < shot.width() && blank; ++x) blank = shot.pixelColor(x, y) == background;
        EXPECT_TRUE(blank);
        press(Qt::Key_Escape, Qt::ShiftModifier);
    }});
    EXPECT_EQ(status, 0);
}

}  // namespace
