// What the store must give, written plainly and apart from it: the quote
// cut out by number, the random draw, and the find-next search. Built
// without the fuzzer's coverage, so only the store's own paths guide it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

inline constexpr size_t kQuoteBytes = 399;
inline constexpr size_t kWordBytes = 63;

// What a load of file leaves in the store's block: the file less a UTF-8
// byte-order mark at its start.
std::string loaded_from(const std::string& file);
// Whether file begins with a UTF-16 byte-order mark, which the load refuses.
bool utf16_file(const std::string& file);

// The quote text as the store sees it: what the load left, up to the
// first NUL.
struct Model {
    std::string text;
    std::vector<size_t> stars;  // positions of every '*'

    explicit Model(const std::string& file);
    // Quote num as szText must hold it: quote 0 without its first byte, any
    // other the bytes after the num-th '*' up to the next, cut to 399 bytes.
    std::string quote(long num) const;
};

// The number a random draw at this clock second picks: the C standard's
// example generator seeded with the second, the numbers 0 to 102 in a
// table, one swap per place with a partner drawn from the whole table,
// and the table's entry 3 taken.
long random_number(std::uint32_t second);

// The find-next search over the model's text. It tells a match in quote
// 999 from no match (kNone), which the store cannot: both come back as 999.
inline constexpr long kNone = -1;

// A quote the window shows as Windows-1252 (by the display's own rule) is
// searched for the key word's Windows-1252 bytes, one byte a character, with
// no bounds but blanks and punctuation.
// Besides blanks, a token is bounded on each side of a character written
// without spaces (Han, kana, Thai) and of an emoji; full-width punctuation
// after a key word ends it as ASCII punctuation does. Both are worked out
// for the whole text at once, from ICU's character properties.
struct ModelSearch {
    std::string test;
    long counter = 0;
    long asterisk = 0;
    std::string bounds_text;               // the text the two tables are for
    std::vector<bool> token_bound;        // per byte offset, and the end
    std::vector<bool> wide_punctuation;  // per byte offset, and the end
    std::vector<bool> windows_1252;      // per quote: shown as Windows-1252
    std::vector<bool> token_bound_as_utf8;       // the two tables with every quote read as UTF-8,
    std::vector<bool> wide_punctuation_as_utf8;  // for a word's end past a '*' it holds

    long find(const std::string& given, const std::string& text);
};

}  // namespace fuzz
