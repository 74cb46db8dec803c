// How the text is cut into numbered quotes: the one rule PickQuote and the
// collection checker share. The '*' marks are found with memchr.
#include "quote/quote.h"

#include <cstring>

namespace {

// Position of the first '*' in text[from, length), or length when none.
long next_star(const char* text, long from, long length) {
    const void* star = std::memchr(text + from, '*', static_cast<size_t>(length - from));
    return star ? static_cast<const char*>(star) - text : length;
}

// Quote 0 loses its first byte; a text that begins with '*' has it empty.
QuoteSpan first_quote(const char* text, long length) {
    if (length == 0 || text[0] == '*') return {0, 0};
    return {1, next_star(text, 1, length)};
}

// The quote after one that a '*' closes.
QuoteSpan quote_after(const char* text, long length, const QuoteSpan& previous) {
    const long start = previous.end + 1;
    return {start, next_star(text, start, length)};
}

}  // namespace

long quote_text_length(const char* text) {
    const void* nul = std::memchr(text, '\0', static_cast<size_t>(MAXQUOTEFILE));
    return nul ? static_cast<const char*>(nul) - text : MAXQUOTEFILE;
}

QuoteSpan quote_span(const char* text, long length, long num) {
    if (num < 0) return {0, 0};
    QuoteSpan quote = first_quote(text, length);
    for (long k = 0; k < num; ++k) {
        // Only a '*' opens a further quote.
        if (quote.end >= length) return {length, length};
        quote = quote_after(text, length, quote);
    }
    return quote;
}

std::vector<QuoteSpan> quote_spans(const char* text, long length) {
    std::vector<QuoteSpan> spans{first_quote(text, length)};
    while (spans.back().end < length) spans.push_back(quote_after(text, length, spans.back()));
    return spans;
}

long quote_number_at(const char* text, long offset) {
    long stars = 0;
    for (long at = next_star(text, 0, offset); at < offset; at = next_star(text, at + 1, offset)) ++stars;
    return stars;
}
