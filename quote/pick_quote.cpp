// Cutting one quote out of the text, by number or at random.
#include "lib/routines.h"
#include "quote/quote.h"

#include <algorithm>
#include <cstring>

void PickQuote(short num) {
    if (num == QUOTE_RANDOM) {
        short quote_num[QUOTE_DRAWS];
        shuffle_rand();
        array_fill(quote_num, 0, QUOTE_DRAWS - 1, 0);
        array_shuffle(quote_num, 0, QUOTE_DRAWS - 1);
        // Any one place of the shuffled table serves as the draw; the fourth
        // is the one always taken. The seed is the clock's second, so two
        // draws within one second give the same quote.
        num = quote_num[3];
    }
    const char* text = pEditBuffer ? pEditBuffer : "";
    const QuoteSpan quote = quote_span(text, quote_text_length(text), num);
    // szText holds at most MAXQUOTE bytes of a quote; the rest is cut off.
    const long character = std::min(quote.length(), MAXQUOTE);
    std::memcpy(szText, text + quote.start, static_cast<size_t>(character));
    szText[character] = '\0';
}
