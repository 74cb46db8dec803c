// The find-next key-word search: case-insensitive, anchored at the start of
// a whitespace-delimited token, resumable between calls.
#include "quote/quote.h"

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
    const int count = static_cast<int>(quote_text_length(buf)) - static_cast<int>(word_length);
    const auto at = [buf](int i) { return static_cast<unsigned char>(buf[i]); };
    while (s.counter <= count) {
        while (is_space(at(s.counter))) ++s.counter;
        if (s.counter <= count && same_ignoring_case(buf + s.counter, s.test, word_length)) {
            const unsigned char ch = at(s.counter + static_cast<int>(word_length));
            if (is_space(ch) || is_punctuation(ch) || ch == '\0') ++match;
        }
        if (match > 0) {
            while (at(s.counter) != '*' && at(s.counter) != '\0') ++s.counter;
            return s.asterisk;
        }
        // The bound is tested first, so the scan never looks past the text.
        while (s.counter <= count && !is_space(at(s.counter))) {
            if (at(s.counter) == '*') ++s.asterisk;
            ++s.counter;
        }
    }
    return QUOTE_NOT_FOUND;
}
