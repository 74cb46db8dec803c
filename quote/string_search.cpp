// The find-next key-word search: case-insensitive, anchored at the start of
// a whitespace-delimited token, resumable between calls. In text written
// without spaces (Han, kana, Thai) and for emoji, every character boundary
// bounds a token too; Unicode's character properties come from ICU.
#include "quote/quote.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <cstring>

namespace {

constexpr size_t kMaxWordBytes = MAXKEYWORD;

bool is_space(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }

bool is_punctuation(unsigned char c) {
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

unsigned char fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// Only A-Z and a-z meet their other case; every other byte must be equal.
bool same_ignoring_case(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

// strlen that looks at no more than limit bytes; memchr stops at the first
// NUL, so it never reads past a shorter string.
size_t bounded_length(const char* s, size_t limit) {
    const void* nul = std::memchr(s, '\0', limit);
    return nul ? static_cast<size_t>(static_cast<const char*>(nul) - s) : limit;
}

// The character (or invalid byte run, as a negative c) at text[at], and
// where the next one starts.
struct Unit {
    UChar32 c;
    int end;
};

Unit unit_at(const char* text, int at, int length) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    UChar32 c;
    int i = at;
    U8_NEXT(bytes, i, length, c);
    return {c, i};
}

// Marks and joiners belong to the character before them, so no key word
// starts or ends in front of one.
bool extends_previous(UChar32 c) {
    if (c < 0x80) return false;
    const int gcb = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
    return gcb == U_GCB_EXTEND || gcb == U_GCB_ZWJ || gcb == U_GCB_SPACING_MARK;
}

bool written_without_spaces(UChar32 c) {
    if (c < 0x80) return false;
    switch (u_getIntPropertyValue(c, UCHAR_SCRIPT)) {
    case USCRIPT_HAN:
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_THAI:
        return true;
    default:
        // The kana length mark is shared by both kana, so its script is
        // neither; it breaks lines as the small kana do.
        return u_getIntPropertyValue(c, UCHAR_LINE_BREAK) == U_LB_CONDITIONAL_JAPANESE_STARTER;
    }
}

// One character as a reader sees it: a base and the marks, joiners and
// variation selectors after it, bytes [start, end). It bounds a token on
// both sides when its base is written without spaces or it is an emoji
// (shown as one by default, or asked to be with U+FE0F). A mark with no
// base in the token (right after a blank) bounds nothing.
struct Character {
    int end;
    bool bounds_tokens;
};

Character character_at(const char* text, int at, int length) {
    const auto byte = static_cast<unsigned char>(text[at]);
    // Plain ASCII before plain ASCII: the common case, and the whole of
    // Latin text, needs no look-up.
    if (byte < 0x80 && (at + 1 >= length || static_cast<unsigned char>(text[at + 1]) < 0x80)) return {at + 1, false};
    const Unit base = unit_at(text, at, length);
    bool bounds = base.c >= 0 && !extends_previous(base.c) &&
                  (written_without_spaces(base.c) || u_hasBinaryProperty(base.c, UCHAR_EMOJI_PRESENTATION));
    const bool pictograph = base.c >= 0 && u_hasBinaryProperty(base.c, UCHAR_EXTENDED_PICTOGRAPHIC);
    UChar32 previous = base.c;
    int end = base.end;
    while (end < length) {
        const Unit next = unit_at(text, end, length);
        const bool joined = previous == 0x200D && next.c >= 0 && u_hasBinaryProperty(next.c, UCHAR_EXTENDED_PICTOGRAPHIC);
        if (next.c < 0 || !(extends_previous(next.c) || joined)) break;
        if (next.c == 0xFE0F && pictograph) bounds = true;
        previous = next.c;
        end = next.end;
    }
    return {end, bounds};
}

// Full-width and ideographic punctuation (U+3000-U+303F, U+FF01-U+FF65):
// after a key word it is what ASCII punctuation is.
bool full_width_punctuation_at(const char* text, int at, int length) {
    if (at >= length || static_cast<unsigned char>(text[at]) < 0x80) return false;
    const UChar32 c = unit_at(text, at, length).c;
    if (!((c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF65))) return false;
    return U_GET_GC_MASK(c) & (U_GC_P_MASK | U_GC_S_MASK | U_GC_ZS_MASK);
}

// Whether a key word of n bytes at buf[start] is matched there: its letters
// ignoring case, and the byte after it a blank, ASCII punctuation or the end
// of the text; or full-width punctuation; or a character boundary where one
// side is written without spaces. before_bounds says that of the character
// ending at start.
bool matches_at(const char* buf, int length, int start, const char* word, int n, bool before_bounds) {
    if (!same_ignoring_case(buf + start, word, static_cast<size_t>(n))) return false;
    const int end = start + n;
    const auto ch = static_cast<unsigned char>(buf[end]);
    if (is_space(ch) || is_punctuation(ch) || ch == '\0') return true;
    if (full_width_punctuation_at(buf, end, length)) return true;
    bool last_bounds = before_bounds;
    int at = start;
    while (at < end) {
        const Character c = character_at(buf, at, length);
        last_bounds = c.bounds_tokens;
        at = c.end;
    }
    return at == end && (last_bounds || character_at(buf, end, length).bounds_tokens);
}

}  // namespace

short StringSearch(const char* word, const char* buf) {
    SearchState& s = search_state;
    const size_t word_length = bounded_length(word, kMaxWordBytes);
    short match = 0;
    if (std::strlen(s.test) != word_length || std::memcmp(word, s.test, word_length) != 0) {
        s.counter = 0;
        s.asterisk = 0;
        std::memcpy(s.test, word, word_length);
        s.test[word_length] = '\0';
    }
    // The last position at which the key word can start. The text is never
    // longer than a file that loads, so neither is the part searched.
    const int length = static_cast<int>(quote_text_length(buf));
    const int n = static_cast<int>(word_length);
    const int count = length - n;
    const auto at = [buf](int i) { return static_cast<unsigned char>(buf[i]); };
    while (s.counter <= count) {
        while (is_space(at(s.counter))) ++s.counter;
        if (s.counter <= count && matches_at(buf, length, s.counter, s.test, n, false)) ++match;
        // Inside the token, by characters: a key word may also start at a
        // boundary that text without spaces puts there.
        while (match == 0 && s.counter <= count && !is_space(at(s.counter))) {
            if (at(s.counter) == '*') ++s.asterisk;
            const Character c = character_at(buf, s.counter, length);
            s.counter = c.end;
            if (s.counter <= count && !is_space(at(s.counter)) &&
                (c.bounds_tokens || character_at(buf, s.counter, length).bounds_tokens) &&
                matches_at(buf, length, s.counter, s.test, n, c.bounds_tokens))
                ++match;
        }
        if (match > 0) {
            // The rest of the found quote is passed over at once, so the
            // next Find starts at its closing '*' and each quote is found
            // once per pass.
            while (at(s.counter) != '*' && at(s.counter) != '\0') ++s.counter;
            return s.asterisk;
        }
    }
    return QUOTE_NOT_FOUND;
}
