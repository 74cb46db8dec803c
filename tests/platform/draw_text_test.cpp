// DrawText's layout, through a real paint with a surface whose glyphs are
// all 10 pixels wide and lines 20 high.
#include "fake_backend.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class FixedSurface final : public platform::PaintSurface {
public:
    int text_width(std::string_view t) override {
        int n = 0;
        for (unsigned char c : t) n += (c & 0xC0) != 0x80;  // one per code point
        return n * 10;
    }
    int line_height(bool leading) override { return leading ? 20 : 18; }
    void set_transparent(bool) override {}
    void draw_line(int x, int y, std::string_view t) override { drawn.push_back({x, y, std::string(t)}); }
    std::vector<platform::test::DrawnLine> drawn;
};

struct LayoutCase {
    const char* name;
    const char* bytes;
    int width;  // of the rectangle
    UINT format;
    std::vector<const char*> lines;
};

constexpr UINT kShellFlags = DT_WORDBREAK | DT_NOCLIP | DT_EXTERNALLEADING | DT_NOPREFIX;

// The text and rectangle the next paint draws with.
std::string g_text;
RECT g_rect;
UINT g_format;
int g_height;

LRESULT paint_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProc(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    SetBkMode(hdc, TRANSPARENT);
    g_height = DrawText(hdc, g_text.c_str(), static_cast<int>(g_text.size()), &g_rect, g_format);
    EndPaint(hwnd, &ps);
    return 0;
}

class DrawTextTest : public ::testing::TestWithParam<LayoutCase> {
protected:
    void SetUp() override {
        const HINSTANCE instance = platform::create_instance(kNone);
        WNDCLASS wc{};
        wc.lpfnWndProc = paint_proc;
        wc.hInstance = instance;
        wc.lpszClassName = "PAINTTEST";
        ASSERT_NE(RegisterClass(&wc), 0);
        hwnd = CreateWindow("PAINTTEST", "", WS_CAPTION, 0, 0, 400, 300, nullptr, nullptr, instance, nullptr);
        platform::test::set_paint_recorder([this](const platform::test::DrawTextCall& c) { recorded = c; });
    }
    void TearDown() override { platform::test::set_paint_recorder({}); }

    static inline const ResourceModule kNone{"TEST", {}, {}, {}, {}, {}};
    FakeBackend fake;
    HWND hwnd = nullptr;
    FixedSurface surface;
    std::optional<platform::test::DrawTextCall> recorded;
};

TEST_P(DrawTextTest, LinesAsDrawn) {
    const LayoutCase& c = GetParam();
    g_text = c.bytes;
    g_rect = RECT{24, 30, 24 + c.width, 300};
    g_format = c.format;
    platform::on_paint(hwnd, surface);

    std::vector<std::string> texts;
    for (std::size_t i = 0; i < surface.drawn.size(); ++i) {
        texts.push_back(surface.drawn[i].text);
        EXPECT_EQ(surface.drawn[i].x, 24) << "left-aligned";
        EXPECT_EQ(surface.drawn[i].y, 30 + 20 * static_cast<int>(i)) << "top-aligned, external leading";
    }
    EXPECT_EQ(texts, std::vector<std::string>(c.lines.begin(), c.lines.end()));
    EXPECT_EQ(g_height, 20 * static_cast<int>(c.lines.size()));
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->bytes, c.bytes);
    EXPECT_EQ(recorded->format, c.format);
    EXPECT_TRUE(recorded->transparent);
    EXPECT_EQ(recorded->lines.size(), surface.drawn.size());
}

const LayoutCase kLayouts[] = {
    {"FitsOnOneLine", "Let go.", 200, kShellFlags, {"Let go."}},
    {"WrapsBetweenWords", "one two three four", 100, kShellFlags, {"one two", "three four"}},
    {"BlanksAtABreakAreNotDrawn", "aaaa     bbbb", 60, kShellFlags, {"aaaa", "bbbb"}},
    {"LeadingBlanksOfALineStay", "  -- Author", 200, kShellFlags, {"  -- Author"}},
    {"LongWordStandsAlone", "a abcdefghijklmn b", 80, kShellFlags, {"a", "abcdefghijklmn", "b"}},
    {"CrLfBreaks", "first\r\nsecond", 200, kShellFlags, {"first", "second"}},
    {"LfAndCrEachBreak", "a\nb\rc", 200, kShellFlags, {"a", "b", "c"}},
    {"BlankLineBetweenParagraphs", "a\r\n\r\nb", 200, kShellFlags, {"a", "", "b"}},
    {"LeadingBreakGivesBlankFirstLine", "\r\nLove is patient.\r\n", 400, kShellFlags, {"", "Love is patient."}},
    {"AmpersandIsDrawn", "Salt & pepper &&", 400, kShellFlags, {"Salt & pepper &&"}},
    {"AmpersandIsAPrefixWithoutNoPrefix", "Salt & &&pepper", 400, DT_WORDBREAK | DT_EXTERNALLEADING,
     {"Salt  &pepper"}},
    {"MarkupIsJustText", "<b>bold</b> &amp;", 400, kShellFlags, {"<b>bold</b> &amp;"}},
    {"NoWordBreakKeepsLongLines", "one two three four", 50, DT_NOPREFIX | DT_EXTERNALLEADING,
     {"one two three four"}},
    {"Windows1252IsConverted", "caf\xe9 \x93quoted\x94", 400, kShellFlags,
     {"caf\xc3\xa9 \xe2\x80\x9cquoted\xe2\x80\x9d"}},
    {"Utf8StaysUtf8AndCountsByCharacter", "\xc3\xa9\xc3\xa9\xc3\xa9 \xc3\xa9\xc3\xa9", 50, kShellFlags,
     {"\xc3\xa9\xc3\xa9\xc3\xa9", "\xc3\xa9\xc3\xa9"}},
    {"EmptyTextDrawsAnEmptyLine", "", 200, kShellFlags, {""}},
};

INSTANTIATE_TEST_SUITE_P(Layout, DrawTextTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// Outside a paint the context draws nothing and reports no lines.
TEST(DrawTextOutsidePaint, DrawsNothing) {
    FakeBackend fake;
    int calls = 0;
    platform::test::set_paint_recorder([&](const platform::test::DrawTextCall&) { ++calls; });
    HWND nobody = nullptr;
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(nobody, &ps);
    RECT r{0, 0, 100, 100};
    EXPECT_EQ(DrawText(reinterpret_cast<HDC>(&r), "x", 1, &r, 0), 0) << "a made-up context is refused";
    DrawText(hdc, "x", 1, &r, 0);
    EXPECT_EQ(calls, 1);
    platform::test::set_paint_recorder({});
}

}  // namespace
