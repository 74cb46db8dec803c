#include "model.h"

#include "platform/kernel.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

namespace fuzz {

// rfind with position 0 can match only at the start, so this is a prefix test that does not scan
// the file. Just one mark is removed; a second one stays as text.
std::string loaded_from(const std::string& file) { return file.rfind("\xEF\xBB\xBF", 0) == 0 ? file.substr(3) : file; }

bool utf16_file(const std::string& file) { return file.rfind("\xFF\xFE", 0) == 0 || file.rfind("\xFE\xFF", 0) == 0; }

Model::Model(const std::string& file) : text(loaded_from(file).substr(0, loaded_from(file).find('\0'))) {
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '*') stars.push_back(i);
}

std::string Model::quote(long num) const {
    std::string q;
    if (num == 0) {
        if (!text.empty() && text[0] != '*') {
            const size_t end = stars.empty() ? text.size() : stars[0];
            // end is at least 1 here, because the text is not empty and does not start with '*'.
            // With "ab*c" the first star is at 2, so quote 0 is "b".
            q = text.substr(1, end - 1);
        }
    } else if (num > 0 && static_cast<size_t>(num) <= stars.size()) {
        // A '*' as the last byte makes start equal to text.size(), which substr accepts and
        // answers with an empty quote.
        const size_t start = stars[num - 1] + 1;
        const size_t end = static_cast<size_t>(num) < stars.size() ? stars[num] : text.size();
        q = text.substr(start, end - start);
    }
    return q.substr(0, kQuoteBytes);
}

long random_number(std::uint32_t second) {
    std::uint32_t state = second;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<long>((state >> 16) & 0x7fff);
    };
    long table[103];
    for (long i = 0; i < 103; ++i) table[i] = i;
    // All 103 rounds must run, since a later partner draw can still land on entry 3 and change the
    // result.
    for (long i = 0; i < 103; ++i) {
        const long j = next() % 103;
        const long held = table[i];
        table[i] = table[j];
        table[j] = held;
    }
    return table[3];
}

namespace {
bool space(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }
bool punct(unsigned char c) {
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}
// Folds ASCII letters only, so the bytes of multi-byte UTF-8 characters must match exactly.
unsigned char fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// The code point of the well-formed UTF-8 sequence at text[i] and its
// length, or -1 and 1 for a byte that starts none.
std::pair<long, size_t> decode(const std::string& text, size_t i) {
    const auto b = [&](size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
    const unsigned lead = b(i);
    if (lead < 0x80) return {lead, 1};
    size_t n = 0;
    // The narrowed ranges reject overlong forms (E0, F0), surrogates (ED) and values above
    // 0x10FFFF (F4).
    unsigned low = 0x80, high = 0xBF;  // the second byte's range
    long cp = 0;
    if (lead >= 0xC2 && lead <= 0xDF) n = 2, cp = lead & 0x1F;
    else if (lead == 0xE0) n = 3, cp = 0, low = 0xA0;
    else if (lead == 0xED) n = 3, cp = 0xD, high = 0x9F;
    else if (lead >= 0xE1 && lead <= 0xEF) n = 3, cp = lead & 0x0F;
    else if (lead == 0xF0) n = 4, cp = 0, low = 0x90;
    else if (lead == 0xF4) n = 4, cp = 4, high = 0x8F;
    else if (lead >= 0xF1 && lead <= 0xF3) n = 4, cp = lead & 0x07;
    else return {-1, 1};
    for (size_t k = 1; k < n; ++k) {
        const unsigned c = b(i + k);
        if (i + k >= text.size() || c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return {-1, 1};
        // Each continuation byte adds six bits: E2 80 8D goes from 2 to 0x80 to 0x200D.
        cp = (cp << 6) | (c & 0x3F);
    }
    return {cp, n};
}

bool joins_previous(long cp) {
    if (cp < 0) return false;
    const int gcb = u_getIntPropertyValue(static_cast<UChar32>(cp), UCHAR_GRAPHEME_CLUSTER_BREAK);
    return gcb == U_GCB_EXTEND || gcb == U_GCB_ZWJ || gcb == U_GCB_SPACING_MARK;
}
bool pictograph(long cp) { return cp >= 0 && u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_EXTENDED_PICTOGRAPHIC); }
bool without_spaces(long cp) {
    if (cp < 0) return false;
    const auto c = static_cast<UChar32>(cp);
    const int script = u_getIntPropertyValue(c, UCHAR_SCRIPT);
    // The line-break class tested below adds characters such as the long-vowel mark U+30FC, whose
    // script is Common rather than kana.
    return script == USCRIPT_HAN || script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA || script == USCRIPT_THAI ||
           u_getIntPropertyValue(c, UCHAR_LINE_BREAK) == U_LB_CONDITIONAL_JAPANESE_STARTER ||
           u_hasBinaryProperty(c, UCHAR_EMOJI_PRESENTATION);
}
bool wide_punct(long cp) {
    return ((cp >= 0x3000 && cp <= 0x303F) || (cp >= 0xFF01 && cp <= 0xFF65)) &&
           (U_GET_GC_MASK(static_cast<UChar32>(cp)) & (U_GC_P_MASK | U_GC_S_MASK | U_GC_ZS_MASK));
}

// For each byte offset of the text (and its end): whether a token bound
// falls there, that is, it starts a character as a reader sees one (not a
// mark, joiner or selector, nor an emoji after a joiner) and a character
// written without spaces, or an emoji, stands before or after it; and
// whether full-width punctuation starts there.
struct Bounds {
    std::vector<bool> token;
    std::vector<bool> wide;
};

Bounds bounds_of(const std::string& text) {
    const size_t n = text.size();
    std::vector<bool> starts(n + 1, false), bounding(n + 1, false);  // per character start
    Bounds out{std::vector<bool>(n + 1, false), std::vector<bool>(n + 1, false)};
    long previous = -1;
    size_t character = 0;  // where the character being read began
    bool base = false;     // it began with a base, not a stray mark
    for (size_t i = 0; i < n;) {
        const auto [cp, len] = decode(text, i);
        out.wide[i] = wide_punct(cp);
        // At offset 0 there is nothing to join, so even a stray mark starts a character there.
        const bool joins = i > 0 && (joins_previous(cp) || (previous == 0x200D && pictograph(cp)));
        if (!joins) {
            character = i;
            starts[i] = true;
            base = !joins_previous(cp);
            bounding[i] = base && without_spaces(cp);
        } else if (cp == 0xFE0F && base && pictograph(static_cast<long>(decode(text, character).first))) {
            // The selector turns a pictograph into an emoji, so the bound goes on the character's
            // start, not on the selector's own offset.
            bounding[character] = true;
        }
        previous = cp;
        i += len;
    }
    starts[n] = true;
    bool before = false;  // the character that ends here bounds tokens
    for (size_t i = 0; i <= n; ++i) {
        if (!starts[i]) continue;
        // For "a", a three-byte Han character and "b", the bounds fall at 1 and 4, before and
        // after the Han character.
        out.token[i] = before || bounding[i];
        before = bounding[i];
    }
    return out;
}
}  // namespace

long ModelSearch::find(const std::string& given, const std::string& text) {
    std::string word = given.substr(0, given.find('\0')).substr(0, kWordBytes);
    if (word != test) {
        counter = 0;
        asterisk = 0;
        test = word;
    }
    if (text != bounds_text) {
        bounds_text = text;
        const Bounds b = bounds_of(text);
        token_bound = token_bound_as_utf8 = b.token;
        wide_punctuation = wide_punctuation_as_utf8 = b.wide;
        // Quote k follows the k-th '*'; quote 0 is shown without its first
        // byte, and the window holds at most 399 bytes of each.
        windows_1252.clear();
        for (size_t start = 0, k = 0; start <= text.size(); ++k) {
            const size_t end = std::min(text.find('*', start), text.size());
            const size_t from = k == 0 ? std::min<size_t>(1, end) : start;
            const bool legacy = !shown_encoding(std::string_view(text).substr(from, std::min<size_t>(end - from, 399))).utf8;
            windows_1252.push_back(legacy);
            // Its bytes bound nothing, nor does its last one where it ends.
            for (size_t i = start; legacy && i <= end; ++i) token_bound[i] = wide_punctuation[i] = false;
            start = end + 1;
        }
    }
    // The key word for a Windows-1252 quote: its Windows-1252 bytes when it
    // is UTF-8 (none when a character has no byte there), else its own bytes.
    const std::optional<std::string> legacy_word =
        shown_encoding(word).first_bad == word.size() ? windows_1252_from_utf8(word) : std::optional(word);
    const long n = static_cast<long>(text.size());
    const long count = n - static_cast<long>(legacy_word ? std::min(legacy_word->size(), word.size()) : word.size());
    auto at = [&](long i) -> unsigned char { return i < n ? static_cast<unsigned char>(text[i]) : 0; };
    // The key word at start, ending in a blank, ASCII punctuation, the end,
    // full-width punctuation or a token bound.
    auto found_at = [&](long start) {
        const bool legacy = static_cast<size_t>(asterisk) < windows_1252.size() && windows_1252[asterisk];
        if (legacy && !legacy_word) return false;
        const std::string& w = legacy ? *legacy_word : word;
        const long wlen = static_cast<long>(w.size());
        for (long i = 0; i < wlen; ++i)
            if (fold(at(start + i)) != fold(static_cast<unsigned char>(w[i]))) return false;
        // What follows the word is read in the encoding of the quote it
        // began in, even past a '*' the word holds.
        const long end = start + wlen;
        const unsigned char ch = at(end);
        if (space(ch) || punct(ch) || ch == 0) return true;
        return !legacy && (wide_punctuation_as_utf8[end] || token_bound_as_utf8[end]);
    };
    while (counter <= count) {
        while (space(at(counter))) ++counter;
        bool match = counter <= count && found_at(counter);
        while (!match && counter <= count && !space(at(counter))) {
            if (at(counter) == '*') ++asterisk;
            ++counter;
            match = counter <= count && !space(at(counter)) && token_bound[counter] && found_at(counter);
        }
        if (match) {
            while (at(counter) != '*' && at(counter) != 0) ++counter;
            return asterisk;
        }
    }
    return kNone;
}

}  // namespace fuzz
