// DrawText's layout, through a real paint with a surface whose glyphs are
// all 10 pixels wide and lines 20 high.
#include "fake_backend.h"
#include "platform/display_text.h"
#include "platform/text_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

// Stands in for the painter and records what it is told. With every code point 10 pixels wide, a
// width of 100 holds exactly ten characters, so the expected breaks can be counted by hand.
class FixedSurface final : public platform::PaintSurface {
public:
    int text_width(std::string_view t) override {
        int n = 0;
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: of C3 A9 only C3
        // counts, which makes one character of 10 pixels.
        for (unsigned char c : t) n += (c & 0xC0) != 0x80;  // one per code point
        return n * 10;
    }
    int line_height(bool leading) override { return leading ? 20 : 18; }
    void set_transparent(bool) override {}
    void draw_line(const platform::DrawnLine& l) override { drawn.push_back(l); }
    void text_shown(const platform::TextShown& s) override {
        // The bytes go into a string of their own, so the record can be read after the paint is
        // over.
        shown.push_back({nullptr, std::string(s.bytes), s.box, s.format, s.transparent, s.lines, s.line_height});
    }
    std::vector<platform::DrawnLine> drawn;
    std::vector<platform::test::DrawTextCall> shown;
};

// Has to count as FixedSurface::text_width does, because the expected right edge and the reference
// wrap are both worked out from it.
int code_points(std::string_view t) {
    int n = 0;
    for (unsigned char c : t) n += (c & 0xC0) != 0x80;
    return n;
}

struct LayoutCase {
    const char* name;
    const char* bytes;
    int width;  // of the rectangle
    UINT format;
    std::vector<const char*> lines;
    bool right_to_left = false;  // every line stands against the right margin
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// DT_NOPREFIX makes an ampersand an ordinary character; DT_EXTERNALLEADING selects the 20 pixel
// line height of the surface.
constexpr UINT kShellFlags = DT_WORDBREAK | DT_NOCLIP | DT_EXTERNALLEADING | DT_NOPREFIX;

// The text and rectangle the next paint draws with.
std::string g_text;
RECT g_rect;
UINT g_format;
// Carries DrawText's return value out of the window procedure to the test. Globals do this because
// the procedure's signature has no room for test data.
int g_height;

LRESULT paint_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProc(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    // Comes before DrawText because the surface is told the background mode along with the text,
    // and the test expects it to be transparent.
    SetBkMode(hdc, TRANSPARENT);
    // The length is given explicitly, so empty text arrives as length 0 and nothing depends on a
    // closing zero.
    g_height = DrawText(hdc, g_text.c_str(), static_cast<int>(g_text.size()), &g_rect, g_format);
    EndPaint(hwnd, &ps);
    return 0;
}

// A window of its own class whose paint is proc's.
HWND paint_window(WNDPROC proc) {
    // Static, so the module outlives this call; the instance and the window made from it are used
    // after the return.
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
    // The assignment sits inside the assertion, which evaluates it once. A failed registration or
    // creation gives null and stops the test before it paints.
    void SetUp() override { ASSERT_NE(hwnd = paint_window(paint_proc), nullptr); }

    FakeBackend fake;
    HWND hwnd = nullptr;
    FixedSurface surface;
};

TEST_P(DrawTextTest, LinesAsDrawn) {
    const LayoutCase& c = GetParam();
    g_text = c.bytes;
    // The corner is away from the origin, so a layout that forgot the rectangle's left or top
    // would be seen. The width is counted from the left edge.
    g_rect = RECT{24, 30, 24 + c.width, 300};
    g_format = c.format;
    // The whole paint runs inside this call, so the globals must be set before it and the results
    // can be read right after it.
    platform::on_paint(hwnd, surface);

    std::vector<std::string> texts;
    for (std::size_t i = 0; i < surface.drawn.size(); ++i) {
        const platform::DrawnLine& line = surface.drawn[i];
        texts.push_back(line.text);
        EXPECT_EQ(line.right_to_left, c.right_to_left) << line.text;
        // The right edge is checked, not x itself. Ten Hebrew characters in a width of 200 take
        // 100 pixels and start at 124, to end at 224. Without word break, nine in a width of 50
        // start at -16: a line too wide sticks out on the left.
        if (c.right_to_left)
            EXPECT_EQ(line.x + 10 * code_points(line.text), 24 + c.width) << "right-aligned: " << line.text;
        else
            EXPECT_EQ(line.x, 24) << "left-aligned: " << line.text;
        EXPECT_EQ(surface.drawn[i].y, 30 + 20 * static_cast<int>(i)) << "top-aligned, external leading";
    }
    EXPECT_EQ(texts, std::vector<std::string>(c.lines.begin(), c.lines.end()));
    // Empty text still counts as one line, so its height is 20, not 0.
    EXPECT_EQ(g_height, 20 * static_cast<int>(c.lines.size()));
    ASSERT_EQ(surface.shown.size(), 1u) << "the painter is told of the whole text once";
    const platform::test::DrawTextCall& told = surface.shown[0];
    EXPECT_EQ(told.bytes, c.bytes);
    EXPECT_EQ(told.format, c.format);
    EXPECT_EQ(told.rect.left, 24);
    EXPECT_TRUE(told.transparent);
    EXPECT_EQ(told.lines.size(), surface.drawn.size());
}

// A line may be exactly full: at width 100 "three four" takes 100 and fits, while "one two three"
// would take 130 and breaks. A piece that may not be split stands even when too wide: the small
// kana cannot start a line, so three characters take 30 pixels in a width of 20. In the Chinese
// case five ideographs would fit in 50, but the comma may not start the next line, so the fifth
// goes down with it.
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
    // Latin keeps to its blanks: no break at a hyphen or a dash, however long.
    {"LatinHyphenAndDashDoNotBreak", "a well-known\u2014fact", 60, kShellFlags,
     {"a", "well-known\u2014fact"}},
    {"LatinSoftHyphenBesideSignsDoesNotBreak", "co\u00adop\u00ae \u00a9\u00adKIRVA", 30, kShellFlags,
     {"co\u00adop\u00ae", "\u00a9\u00adKIRVA"}},
    {"LatinSlashAndQuestionDoNotBreak", "and/or? (yes)", 50, kShellFlags, {"and/or?", "(yes)"}},
    // Text without blanks breaks between characters, but never before a
    // closing mark or after an opening one.
    {"ChineseBreaksBetweenIdeographs", "\u5b66\u800c\u65f6\u4e60\u4e4b\uff0c\u4e0d\u4ea6\u8bf4\u4e4e\uff1f", 50,
     kShellFlags, {"\u5b66\u800c\u65f6\u4e60", "\u4e4b\uff0c\u4e0d\u4ea6\u8bf4", "\u4e4e\uff1f"}},
    {"JapaneseFullStopStaysWithItsWord", "\u543e\u8f29\u306f\u732b\u3067\u3042\u308b\u3002\u540d\u524d\u306f\u307e\u3060\u7121\u3044\u3002",
     70, kShellFlags,
     {"\u543e\u8f29\u306f\u732b\u3067\u3042", "\u308b\u3002\u540d\u524d\u306f\u307e\u3060", "\u7121\u3044\u3002"}},
    {"JapaneseOpeningBracketStaysWithItsWord", "\u5f7c\u306f\u300c\u732b\u300d\u3068\u8a00\u3063\u305f\u3002", 30,
     kShellFlags, {"\u5f7c\u306f", "\u300c\u732b\u300d", "\u3068\u8a00\u3063", "\u305f\u3002"}},
    {"JapaneseSmallKanaDoesNotStartALine", "\u3061\u3087\u3063\u3068", 20, kShellFlags,
     {"\u3061\u3087\u3063", "\u3068"}},
    {"JapaneseBlanksStillBreak", "\u732b\u3067\u3042\u308b  \u540d\u524d", 50, kShellFlags,
     {"\u732b\u3067\u3042\u308b", "\u540d\u524d"}},
    {"ThaiBreaksBetweenWords", "\u0e20\u0e32\u0e29\u0e32\u0e44\u0e17\u0e22\u0e40\u0e02\u0e35\u0e22\u0e19", 80, kShellFlags,
     {"\u0e20\u0e32\u0e29\u0e32\u0e44\u0e17\u0e22", "\u0e40\u0e02\u0e35\u0e22\u0e19"}},
    {"LatinWordBesideHanStaysWhole", "Qt\u662f\u4e00\u4e2a\u8de8\u5e73\u53f0\u7684\u6846\u67b6", 60, kShellFlags,
     {"Qt\u662f\u4e00\u4e2a\u8de8", "\u5e73\u53f0\u7684\u6846\u67b6"}},
    {"LatinWordBesideHanNeverSplits", "\u7528Unicode\u5199", 40, kShellFlags, {"\u7528", "Unicode", "\u5199"}},
    {"EmojiBreakButAJoinedOneStaysWhole", "\U0001f44d\U0001f469\u200d\U0001f4bb\U0001f44d", 30, kShellFlags,
     {"\U0001f44d", "\U0001f469\u200d\U0001f4bb", "\U0001f44d"}},
    {"IdeographWiderThanTheLineStandsAlone", "\u732b\u732b", 5, kShellFlags, {"\u732b", "\u732b"}},
    // A paragraph whose first strong character reads right to left stands
    // against the right margin, its text kept in logical order.
    {"HebrewIsRightAligned", "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd.", 200, kShellFlags,
     {"\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd."}, true},
    {"HebrewWrapsAtBlanksRightAligned", "\u05d0\u05d7\u05ea \u05e9\u05ea\u05d9\u05d9\u05dd \u05e9\u05dc\u05d5\u05e9?", 90,
     kShellFlags, {"\u05d0\u05d7\u05ea \u05e9\u05ea\u05d9\u05d9\u05dd", "\u05e9\u05dc\u05d5\u05e9?"}, true},
    {"ArabicWithALatinWordInside", "\u0645\u0631\u062d\u0628\u0627 Qt \u064a\u0627 \u0639\u0627\u0644\u0645!", 100, kShellFlags,
     {"\u0645\u0631\u062d\u0628\u0627 Qt", "\u064a\u0627 \u0639\u0627\u0644\u0645!"}, true},
    {"NeutralsBeforeHebrewDoNotDecide", "-- 12 \u05e2\u05de\u05d5\u05e1", 200, kShellFlags,
     {"-- 12 \u05e2\u05de\u05d5\u05e1"}, true},
    {"IsolatedLatinDoesNotDecide", "\u2066abc\u2069 \u05e9\u05dc\u05d5\u05dd", 200, kShellFlags,
     {"\u2066abc\u2069 \u05e9\u05dc\u05d5\u05dd"}, true},
    {"RightToLeftWithoutWordBreak", "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd", 50, DT_NOPREFIX | DT_EXTERNALLEADING,
     {"\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd"}, true},
    {"LatinFirstStaysLeftToRight", "KIRVA \u05e9\u05dc\u05d5\u05dd", 200, kShellFlags, {"KIRVA \u05e9\u05dc\u05d5\u05dd"}},
    {"AccentedLatinFirstStaysLeftToRight", "\u00e9t\u00e9 \u05e9\u05dc\u05d5\u05dd", 200, kShellFlags,
     {"\u00e9t\u00e9 \u05e9\u05dc\u05d5\u05dd"}},
};

INSTANTIATE_TEST_SUITE_P(Layout, DrawTextTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// The wrap as it always was: at blanks only, left-aligned.
std::vector<std::string> wrapped_at_blanks(std::string_view text, int width) {
    // This is the reference the real layout is compared with. It walks the text by units of blanks
    // plus the word after them, and adds each unit to the line or starts a new one.
    std::vector<std::string> lines;
    std::string line;
    bool has_word = false;
    auto flush = [&] {
        lines.push_back(line);
        line.clear();
        has_word = false;
    };
    std::size_t i = 0;
    // The bound includes the end of the text, which acts as one more break. That stores the last
    // line, and gives empty text its single empty line.
    while (i <= text.size()) {
        if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
            flush();
            // CR LF is taken as one break. The step below then moves past it, or past the end of
            // the text, which ends the loop.
            if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            ++i;
            continue;
        }
        // From here word is the first character after the blanks and end the one after the word.
        // They are equal when only blanks are left before a break.
        std::size_t word = i;
        while (word < text.size() && text[word] == ' ') ++word;
        std::size_t end = word;
        while (end < text.size() && text[end] != ' ' && text[end] != '\r' && text[end] != '\n') ++end;
        const std::string candidate = line + std::string(text.substr(i, end - i));
        // Wraps only if the line already has a word, so a word that is too long stands alone
        // instead of leaving an empty line before it. Blanks with no word after them never wrap.
        // For "aaaa     bbbb" at width 60 the candidate takes 130, so "aaaa" is stored.
        if (has_word && end > word && code_points(candidate) * 10 > width) {
            flush();
            // The new line starts at the word, which drops the blanks at the break.
            line = std::string(text.substr(word, end - word));
        } else {
            // Here the blanks stay, so an indented line keeps its indent and blanks before a hard
            // break stay at the end of their line.
            line = candidate;
        }
        has_word = has_word || end > word;
        i = end;
    }
    // A closing break leaves one empty line too many: "a\r\n" gives "a" and "", and the second is
    // dropped. Only one goes, so "a\n\n" still ends in a blank line.
    if (lines.size() > 1 && lines.back().empty() && !text.empty()) lines.pop_back();
    return lines;
}

// Every quote of the shipped collection and of the test collections lays
// out as it always did, at every width from a few letters to the window's.
TEST(LayoutOfCollections, BreaksAtBlanksAsBefore) {
    const std::filesystem::path top = ZIDODI_SOURCE_DIR;
    std::vector<std::filesystem::path> files{top / "data/zidodi.txt"};
    // The search's corpus of text written without spaces and of emoji wraps
    // between characters, as those scripts do; it is no collection of before.
    const auto written_without_spaces = [](const std::filesystem::path& p) {
        return p.filename() == "without_spaces" || p.filename() == "emoji";
    };
    for (const auto& entry : std::filesystem::recursive_directory_iterator(top / "tests/fuzz/corpus"))
        if (entry.is_regular_file() && !written_without_spaces(entry.path())) files.push_back(entry.path());
    int quotes = 0;
    for (const auto& file : files) {
        // Binary mode keeps CR LF as it is in the file; text mode would turn it into LF on
        // Windows.
        std::ifstream in(file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        // The extra parentheses keep this from being read as the declaration of a function.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::size_t at = 0;
        // A star ends a quote. The bound includes the size, so a file that ends in a star gives
        // one last empty quote; without a further star, end + 1 passes the size and the loop
        // stops.
        while (at <= bytes.size()) {
            std::size_t end = bytes.find('*', at);
            if (end == std::string::npos) end = bytes.size();
            // Converted quote by quote, because display_text chooses one encoding for the whole
            // string it gets. One stray byte must not change how the other quotes are read.
            const std::string shown = platform::display_text(std::string_view(bytes).substr(at, end - at));
            ++quotes;
            // Steps of one character width, 38 in all, so lines that are exactly full come up as
            // well as lines that are one character over.
            for (int width = 30; width <= 400; width += 10) {
                const RECT box{24, 30, 24 + width, 300};
                // Calls the layout directly, with the measure and line height of FixedSurface, so
                // no window or paint is needed for this many runs.
                const auto lines = platform::core::lay_out_text(
                    shown, box, kShellFlags, [](std::string_view t) { return 10 * code_points(t); }, 20);
                std::vector<std::string> texts;
                for (const auto& l : lines) {
                    texts.push_back(l.text);
                    EXPECT_EQ(l.x, 24) << file << " quote at byte " << at;
                    EXPECT_FALSE(l.right_to_left);
                }
                // Fatal, unlike the checks above: the first wrong wrap ends the test instead of
                // repeating itself for each width and quote that follows.
                ASSERT_EQ(texts, wrapped_at_blanks(shown, width)) << file << " quote at byte " << at << ", width " << width;
            }
            at = end + 1;
        }
    }
    // Guards against passing on nothing, for instance if the separator were no longer found.
    EXPECT_GT(quotes, 170) << "the shipped collection alone has more";
}

// Outside a paint the context draws nothing and reports no lines.
HDC g_kept_hdc = nullptr;

// Draws once while the context is valid and leaves the handle in g_kept_hdc after EndPaint, for
// the test to try again.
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
    // Shows that the context did work during its paint; otherwise the refusals below would prove
    // nothing.
    ASSERT_EQ(surface.drawn.size(), 1u);

    RECT r{0, 0, 100, 100};
    EXPECT_EQ(DrawText(g_kept_hdc, "late", 4, &r, 0), 0) << "a context kept past its paint";
    // The address is readable memory but was never given out by BeginPaint, so a check for null
    // alone would not be enough to refuse it.
    EXPECT_EQ(DrawText(reinterpret_cast<HDC>(&r), "x", 1, &r, 0), 0) << "a made-up context is refused";
    PAINTSTRUCT ps;
    DrawText(BeginPaint(nullptr, &ps), "x", 1, &r, 0);
    // Still the one line and the one report from the real paint, so none of the three later calls
    // reached the surface.
    EXPECT_EQ(surface.drawn.size(), 1u);
    EXPECT_EQ(surface.shown.size(), 1u);
}

}  // namespace
