// The find-next key-word search: case-insensitive, anchored at the start of
// a whitespace-delimited token, resumable between calls. In text written
// without spaces (Han, kana, Thai) and for emoji, every character boundary
// bounds a token too; Unicode's character properties come from ICU. Each
// quote is searched in the encoding the window shows it in: in a quote shown
// as Windows-1252 a key word typed in UTF-8 is looked for as the bytes that
// show its characters there, and every byte is one character.
#include "platform/kernel.h"
#include "quote/quote.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

Character character_at(const char* text, int at, int length, bool legacy) {
    // Windows-1252 has no marks, no joiners and no script written without
    // spaces: each byte is a character of its own.
    if (legacy) return {at + 1, false};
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
bool full_width_punctuation_at(const char* text, int at, int length, bool legacy) {
    if (legacy || at >= length || static_cast<unsigned char>(text[at]) < 0x80) return false;
    const UChar32 c = unit_at(text, at, length).c;
    if (!((c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF65))) return false;
    return U_GET_GC_MASK(c) & (U_GC_P_MASK | U_GC_S_MASK | U_GC_ZS_MASK);
}

// Whether a key word of n bytes at buf[start] is matched there: its letters
// ignoring case, and the byte after it a blank, ASCII punctuation or the end
// of the text; or full-width punctuation; or a character boundary where one
// side is written without spaces. before_bounds says that of the character
// ending at start.
bool matches_at(const char* buf, int length, int start, const char* word, int n, bool before_bounds,
                bool legacy) {
    if (start + n > length || !same_ignoring_case(buf + start, word, static_cast<size_t>(n))) return false;
    const int end = start + n;
    const auto ch = static_cast<unsigned char>(buf[end]);
    if (is_space(ch) || is_punctuation(ch) || ch == '\0') return true;
    if (full_width_punctuation_at(buf, end, length, legacy)) return true;
    bool last_bounds = before_bounds;
    int at = start;
    while (at < end) {
        const Character c = character_at(buf, at, length, legacy);
        last_bounds = c.bounds_tokens;
        at = c.end;
    }
    return at == end && (last_bounds || character_at(buf, end, length, legacy).bounds_tokens);
}

// The key word as each kind of quote is searched for it. One that is not
// UTF-8 (the tool passes bytes on as given) is its own bytes in both; one
// with a character Windows-1252 lacks is in no quote shown that way.
struct KeyForms {
    std::string_view utf8;
    std::optional<std::string> legacy;
};

KeyForms key_forms(std::string_view word) {
    if (shown_encoding(word).first_bad != word.size()) return {word, std::string(word)};
    return {word, windows_1252_from_utf8(word)};
}

// For each quote, whether the window shows it as Windows-1252: the rule
// display_text follows, over the bytes of it the window holds.
std::vector<bool> quotes_shown_as_windows_1252(const char* buf, long length) {
    std::vector<bool> legacy;
    for (const QuoteSpan& q : quote_spans(buf, length)) {
        const long end = q.start + std::min(q.length(), MAXQUOTE);
        legacy.push_back(!shown_encoding(std::string_view(buf + q.start, static_cast<size_t>(end - q.start))).utf8);
    }
    return legacy;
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
    // The text is never longer than a file that loads, so neither is the
    // part searched.
    const int length = static_cast<int>(quote_text_length(buf));
    const KeyForms key = key_forms(std::string_view(s.test, word_length));
    const std::vector<bool> legacy_quotes = quotes_shown_as_windows_1252(buf, length);
    // The scan stands in quote s.asterisk: the '*' bytes before it.
    const auto legacy = [&] {
        return static_cast<size_t>(s.asterisk) < legacy_quotes.size() && legacy_quotes[s.asterisk];
    };
    const auto matches = [&](int start, bool before_bounds) {
        const bool in_legacy = legacy();
        if (in_legacy && !key.legacy) return false;
        const std::string_view w = in_legacy ? std::string_view(*key.legacy) : key.utf8;
        return matches_at(buf, length, start, w.data(), static_cast<int>(w.size()), before_bounds, in_legacy);
    };
    // The last position at which the key word, in its shorter form, can start.
    const int n = static_cast<int>(key.legacy ? std::min(key.legacy->size(), key.utf8.size()) : key.utf8.size());
    const int count = length - n;
    const auto at = [buf](int i) { return static_cast<unsigned char>(buf[i]); };
    while (s.counter <= count) {
        while (is_space(at(s.counter))) ++s.counter;
        if (s.counter <= count && matches(s.counter, false)) ++match;
        // Inside the token, by characters: a key word may also start at a
        // boundary that text without spaces puts there.
        while (match == 0 && s.counter <= count && !is_space(at(s.counter))) {
            if (at(s.counter) == '*') ++s.asterisk;
            const bool in_legacy = legacy();
            const Character c = character_at(buf, s.counter, length, in_legacy);
            s.counter = c.end;
            if (s.counter <= count && !is_space(at(s.counter)) &&
                (c.bounds_tokens || character_at(buf, s.counter, length, in_legacy).bounds_tokens) &&
                matches(s.counter, c.bounds_tokens))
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
