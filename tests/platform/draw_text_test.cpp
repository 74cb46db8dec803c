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
    void draw_line(const platform::DrawnLine& l) override { drawn.push_back(l); }
    void text_shown(const platform::TextShown& s) override {
        shown.push_back({nullptr, std::string(s.bytes), s.box, s.format, s.transparent, s.lines, s.line_height});
    }
    std::vector<platform::DrawnLine> drawn;
    std::vector<platform::test::DrawTextCall> shown;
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

// A window of its own class whose paint is proc's.
HWND paint_window(WNDPROC proc) {
    static const ResourceModule none{"TEST", {}, {}, {}, {}, {}};
    const HINSTANCE instance = platform::create_instance(none);
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.lpszClassName = "PAINTTEST";
    if (!RegisterClass(&wc)) return nullptr;
    return CreateWindow("PAINTTEST", "", WS_CAPTION, 0, 0, 400, 300, nullptr, nullptr, instance, nullptr);
}

class DrawTextTest : public ::testing::TestWithParam<LayoutCase> {
protected:
    void SetUp() override { ASSERT_NE(hwnd = paint_window(paint_proc), nullptr); }

    FakeBackend fake;
    HWND hwnd = nullptr;
    FixedSurface surface;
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
    ASSERT_EQ(surface.shown.size(), 1u) << "the painter is told of the whole text once";
    const platform::test::DrawTextCall& told = surface.shown[0];
    EXPECT_EQ(told.bytes, c.bytes);
    EXPECT_EQ(told.format, c.format);
    EXPECT_EQ(told.rect.left, 24);
    EXPECT_TRUE(told.transparent);
    EXPECT_EQ(told.lines.size(), surface.drawn.size());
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
HDC g_kept_hdc = nullptr;

LRESULT keeping_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProc(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    g_kept_hdc = BeginPaint(hwnd, &ps);
    RECT r{0, 0, 100, 100};
    DrawText(g_kept_hdc, "in", 2, &r, 0);
    EndPaint(hwnd, &ps);
    return 0;
}

// A context kept past its paint, one made up, and the one BeginPaint gives
// outside a paint all draw nothing: the painter behind them is gone.
TEST(DrawTextOutsidePaint, DrawsNothing) {
    FakeBackend fake;
    const HWND hwnd = paint_window(keeping_proc);
    ASSERT_NE(hwnd, nullptr);
    FixedSurface surface;
    platform::on_paint(hwnd, surface);
    ASSERT_EQ(surface.drawn.size(), 1u);

    RECT r{0, 0, 100, 100};
    EXPECT_EQ(DrawText(g_kept_hdc, "late", 4, &r, 0), 0) << "a context kept past its paint";
    EXPECT_EQ(DrawText(reinterpret_cast<HDC>(&r), "x", 1, &r, 0), 0) << "a made-up context is refused";
    PAINTSTRUCT ps;
    DrawText(BeginPaint(nullptr, &ps), "x", 1, &r, 0);
    EXPECT_EQ(surface.drawn.size(), 1u);
    EXPECT_EQ(surface.shown.size(), 1u);
}

}  // namespace
