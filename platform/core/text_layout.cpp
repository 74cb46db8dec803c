#include "platform/text_layout.h"

#include "platform/display_text.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <memory>
#include <string>

namespace platform::core {
namespace {

// The text's paragraphs: each line break (CR LF, LF or CR) ends one.
std::vector<std::string_view> paragraphs(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        out.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    out.push_back(text.substr(start));
    return out;
}

// A character of a script written without blanks between its words (Han,
// kana, Thai and their neighbours), or an emoji drawn as one (not a (c) or
// (R) sign that stands among Latin words): lines may break next to it
// where Unicode's line-breaking rules allow, since no blank ever will.
bool written_without_blanks(UChar32 c) {
    switch (u_getIntPropertyValue(c, UCHAR_LINE_BREAK)) {
    case U_LB_IDEOGRAPHIC:
    case U_LB_CONDITIONAL_JAPANESE_STARTER:
    case U_LB_COMPLEX_CONTEXT:
    case U_LB_E_BASE:
    case U_LB_E_MODIFIER:
        return true;
    default:
        break;
    }
    if (u_hasBinaryProperty(c, UCHAR_EMOJI_PRESENTATION)) return true;
    for (UScriptCode s : {USCRIPT_HAN, USCRIPT_HIRAGANA, USCRIPT_KATAKANA, USCRIPT_THAI, USCRIPT_LAO,
                          USCRIPT_KHMER, USCRIPT_MYANMAR, USCRIPT_YI})
        if (uscript_hasScript(c, s)) return true;
    return false;
}

// Punctuation, marks and format characters go with the letters beside them:
// "。「" between two ideographs is still text without blanks.
bool goes_with_neighbours(UChar32 c) {
    return (U_GET_GC_MASK(c) & (U_GC_P_MASK | U_GC_MN_MASK | U_GC_ME_MASK | U_GC_CF_MASK)) != 0;
}

// Whether the nearest character on one side of a break, looking past
// punctuation and marks but never past a blank, is written without blanks.
bool needs_break_before(std::string_view p, std::size_t at) {
    const auto* s = reinterpret_cast<const uint8_t*>(p.data());
    int32_t i = static_cast<int32_t>(at);
    while (i > 0) {
        UChar32 c;
        U8_PREV(s, 0, i, c);
        if (c == ' ') return false;
        if (written_without_blanks(c)) return true;
        if (!goes_with_neighbours(c)) return false;
    }
    return false;
}

bool needs_break_after(std::string_view p, std::size_t at) {
    const auto* s = reinterpret_cast<const uint8_t*>(p.data());
    const auto n = static_cast<int32_t>(p.size());
    int32_t i = static_cast<int32_t>(at);
    while (i < n) {
        UChar32 c;
        U8_NEXT(s, i, n, c);
        if (c == ' ') return false;
        if (written_without_blanks(c)) return true;
        if (!goes_with_neighbours(c)) return false;
    }
    return false;
}

bool has_text_without_blanks(std::string_view p) {
    const auto* s = reinterpret_cast<const uint8_t*>(p.data());
    const auto n = static_cast<int32_t>(p.size());
    for (int32_t i = 0; i < n;) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        UChar32 c;
        U8_NEXT(s, i, n, c);
        if (written_without_blanks(c)) return true;
    }
    return false;
}

struct BreakIteratorClose {
    void operator()(UBreakIterator* b) const { ubrk_close(b); }
};

// One line-break iterator for the program's life: opening one reads the rules.
UBreakIterator* line_breaks() {
    static const std::unique_ptr<UBreakIterator, BreakIteratorClose> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UBreakIterator* b = ubrk_open(UBRK_LINE, "", nullptr, 0, &status);
        if (U_FAILURE(status)) b = nullptr;
        return std::unique_ptr<UBreakIterator, BreakIteratorClose>(b);
    }();
    return iterator.get();
}

// Where a line may break inside a run of non-blank characters of the
// paragraph, as byte offsets: Unicode's opportunities next to text written
// without blanks, and none in any other text, which breaks at blanks only.
std::vector<std::size_t> breaks_without_blanks(std::string_view p) {
    std::vector<std::size_t> out;
    if (!has_text_without_blanks(p)) return out;
    UBreakIterator* b = line_breaks();
    if (!b) return out;
    UErrorCode status = U_ZERO_ERROR;
    UText* text = utext_openUTF8(nullptr, p.data(), static_cast<int64_t>(p.size()), &status);
    ubrk_setUText(b, text, &status);
    if (U_SUCCESS(status)) {
        for (int32_t at = ubrk_next(b); at != UBRK_DONE; at = ubrk_next(b)) {
            const auto i = static_cast<std::size_t>(at);
            if (i == 0 || i >= p.size() || p[i - 1] == ' ' || p[i] == ' ') continue;
            if (needs_break_before(p, i) || needs_break_after(p, i)) out.push_back(i);
        }
    }
    // The iterator must not keep a text about to go away.
    UErrorCode reset = U_ZERO_ERROR;
    ubrk_setText(b, nullptr, 0, &reset);
    utext_close(text);
    return out;
}

// A paragraph in the pieces it may be broken into: each piece is the blanks
// before it and a run of text no line break falls inside.
struct Piece {
    std::string_view blanks;
    std::string_view text;
};

std::vector<Piece> pieces(std::string_view p) {
    const std::vector<std::size_t> inside = breaks_without_blanks(p);
    std::vector<Piece> out;
    std::size_t next_inside = 0;
    std::size_t i = 0;
    while (i < p.size()) {
        std::size_t blanks_end = i;
        while (blanks_end < p.size() && p[blanks_end] == ' ') ++blanks_end;
        std::size_t word_end = blanks_end;
        while (word_end < p.size() && p[word_end] != ' ') ++word_end;
        std::size_t from = blanks_end;
        std::string_view blanks = p.substr(i, blanks_end - i);
        while (next_inside < inside.size() && inside[next_inside] < word_end) {
            const std::size_t cut = inside[next_inside++];
            out.push_back({blanks, p.substr(from, cut - from)});
            blanks = {};
            from = cut;
        }
        out.push_back({blanks, p.substr(from, word_end - from)});
        i = word_end;
    }
    return out;
}

// Greedy wrap: pieces go on the line while they fit; a piece that does not
// fit starts the next line, and the blanks at the break are not drawn. A
// piece wider than the whole line stands alone and runs past the edge.
void wrap(std::string_view paragraph, int max_width, const TextWidth& width, std::vector<std::string>& lines) {
    std::string line;
    bool line_has_word = false;
    for (const Piece& piece : pieces(paragraph)) {
        std::string candidate = line;
        candidate.append(piece.blanks).append(piece.text);
        if (!line_has_word || piece.text.empty() || width(candidate) <= max_width) {
            line = std::move(candidate);
        } else {
            lines.push_back(std::move(line));
            line.assign(piece.text);
        }
        line_has_word = line_has_word || !piece.text.empty();
    }
    lines.push_back(std::move(line));
}

}  // namespace

// The first strong character decides, passing over text set apart in an
// isolate; without one the paragraph reads left to right.
bool reads_right_to_left(std::string_view paragraph) {
    const auto* s = reinterpret_cast<const uint8_t*>(paragraph.data());
    const auto n = static_cast<int32_t>(paragraph.size());
    int isolates = 0;
    for (int32_t i = 0; i < n;) {
        if (s[i] < 0x80 && isolates == 0) {
            if ((s[i] | 0x20) >= 'a' && (s[i] | 0x20) <= 'z') return false;
            ++i;
            continue;
        }
        UChar32 c;
        U8_NEXT(s, i, n, c);
        switch (u_charDirection(c)) {
        case U_LEFT_TO_RIGHT_ISOLATE:
        case U_RIGHT_TO_LEFT_ISOLATE:
        case U_FIRST_STRONG_ISOLATE:
            ++isolates;
            break;
        case U_POP_DIRECTIONAL_ISOLATE:
            if (isolates > 0) --isolates;
            break;
        case U_LEFT_TO_RIGHT:
            if (isolates == 0) return false;
            break;
        case U_RIGHT_TO_LEFT:
        case U_RIGHT_TO_LEFT_ARABIC:
            if (isolates == 0) return true;
            break;
        default:
            break;
        }
    }
    return false;
}

std::vector<std::string> unbroken_runs(std::string_view text) {
    std::vector<std::string> out;
    for (std::string_view p : paragraphs(text))
        for (const Piece& piece : pieces(p))
            if (!piece.text.empty()) out.emplace_back(piece.text);
    return out;
}

std::vector<DrawnLine> lay_out_text(std::string_view text, const RECT& rect, UINT format,
                                          const TextWidth& width, int line_height) {
    const std::string shown = (format & DT_NOPREFIX) ? std::string(text) : without_mnemonics(text);
    struct Line {
        std::string text;
        bool right_to_left;
    };
    std::vector<Line> lines;
    for (std::string_view p : paragraphs(shown)) {
        const bool rtl = reads_right_to_left(p);
        if (format & DT_WORDBREAK) {
            std::vector<std::string> wrapped;
            wrap(p, rect.right - rect.left, width, wrapped);
            for (auto& l : wrapped) lines.push_back({std::move(l), rtl});
        } else {
            lines.push_back({std::string(p), rtl});
        }
    }
    // A break at the very end opens no line of its own.
    if (lines.size() > 1 && lines.back().text.empty() && !shown.empty()) lines.pop_back();
    std::vector<DrawnLine> out;
    int y = rect.top;
    for (auto& l : lines) {
        // A right-to-left paragraph stands against the right margin.
        const int x = l.right_to_left ? rect.right - width(l.text) : rect.left;
        out.push_back({x, y, std::move(l.text), l.right_to_left});
        y += line_height;
    }
    return out;
}

}  // namespace platform::core
