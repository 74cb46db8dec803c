// Fuzzes the size limit: a collection of 32763 to 32771 bytes built from a
// short pattern, so the fuzzer's inputs stay small while the file is at,
// under and over the 32767 bytes that load.
//
// Input: byte 0 picks the size (32763 plus 0 to 8), four bytes the clock
// second for the random draw, the rest is the pattern repeated to that size
// ('*' alone when there is none). A loaded file is picked from at its start
// and its end, drawn from, and searched for the pattern's first word.
#include "store_harness.h"

#include "quote/quote.h"

#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz;
    size_t at = 0;
    const size_t bytes = static_cast<size_t>(MAXQUOTEFILE) - 4 + (size > 0 ? data[at++] % 9 : 0);
    const std::uint32_t second = take(data, size, at, 4);
    std::string pattern(reinterpret_cast<const char*>(data) + (at < size ? at : size), at < size ? size - at : 0);
    if (pattern.empty()) pattern.push_back('*');
    std::string file(bytes, '\0');
    for (size_t i = 0; i < bytes; ++i) file[i] = pattern[i % pattern.size()];
    if (!load(file, second)) return 0;

    const Model model(file);
    const long stars = static_cast<long>(model.stars.size());
    for (long num : {0L, 1L, stars - 1, stars, stars + 1, 32767L})
        if (num >= 0) pick_and_compare(model, num);
    draw_and_compare(model);
    ModelSearch expected;
    const std::string word = pattern.substr(0, pattern.find_first_of(" \t\r\n*")).substr(0, kWordBytes);
    for (int round = 0; round < 3; ++round) search_and_compare(expected, model, word);
    check_text_unchanged(file);
    return 0;
}
