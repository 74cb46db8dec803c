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
    // The text is never longer than a file that loads, so positions stay
    // within 16 bits: anything past that limit reads as its end.
    const auto byte_at = [text](short i) { return i < MAXQUOTEFILE ? text[i] : '\0'; };
    // The scan runs to the end of the text even after the quote is copied;
    // the '*' that closes the quote lifts counter past num.
    while (byte_at(count) != '\0') {
        if (byte_at(count) == '*') ++counter;
        if (counter == num) {
            ++count;
            while (byte_at(count) != '*' && byte_at(count) != '\0') {
                if (character < kMaxQuoteBytes) szText[character++] = byte_at(count);
                ++count;
            }
            --count;
        }
        ++count;
    }
    szText[character] = '\0';
}
