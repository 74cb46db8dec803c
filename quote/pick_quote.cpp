// Cutting one quote out of the text, by number or at random.
#include "lib/routines.h"
#include "quote/quote.h"

namespace {
// szText holds at most this many bytes of a quote; the rest is cut off.
constexpr short kMaxQuoteBytes = sizeof szText - 1;
}  // namespace

void PickQuote(short num) {
    if (num == QUOTE_RANDOM) {
        short quote_num[103];
        shuffle_rand();
        array_fill(quote_num, 0, 102, 0);
        array_shuffle(quote_num, 0, 102);
        num = quote_num[3];
    }
    short count = 0;
    short counter = 0;
    short character = 0;
    const char* text = pEditBuffer ? pEditBuffer : "";
    // The scan runs to the end of the text even after the quote is copied;
    // the '*' that closes the quote lifts counter past num.
    while (text[count] != '\0') {
        if (text[count] == '*') ++counter;
        if (counter == num) {
            ++count;
            while (text[count] != '*' && text[count] != '\0') {
                if (character < kMaxQuoteBytes) szText[character++] = text[count];
                ++count;
            }
            --count;
        }
        ++count;
    }
    szText[character] = '\0';
}
