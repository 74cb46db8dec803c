// Fuzzes the find-next search.
//
// Input: byte 0 picks how many key words follow (0 to 8); each key word is
// a length byte and that many bytes; the rest is the collection file. The
// words are searched for in the order given (a new word starts the search
// again), then each one again, find-next after find-next, a bounded number
// of times or until it runs dry.
#include "store_harness.h"

#include <algorithm>
#include <vector>

namespace {
constexpr long kRounds = 6;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz;
    size_t at = 0;
    const size_t count = size > 0 ? data[at++] % 9 : 0;
    std::vector<std::string> words;
    for (size_t k = 0; k < count && at < size; ++k) {
        const size_t asked = data[at++];
        const size_t length = std::min(asked, size - at);
        words.emplace_back(reinterpret_cast<const char*>(data + at), length);
        at += length;
    }
    const std::string file(reinterpret_cast<const char*>(data) + at, size - at);
    if (!load(file, 0)) return 0;

    const Model model(file);
    const long stars = static_cast<long>(model.stars.size());
    ModelSearch expected;
    for (const std::string& word : words) search_and_compare(expected, model, word);
    for (const std::string& word : words) {
        // A word that can match the '*' a found quote leaves the position on
        // (empty, or beginning with '*') finds that quote again; any other
        // word reports each quote at most once per pass, in rising order.
        const std::string cut = word.substr(0, word.find('\0')).substr(0, kWordBytes);
        const bool ordinary = !cut.empty() && cut[0] != '*';
        long previous = -1;
        bool dry = false;
        for (long round = 0; round < kRounds && !dry; ++round) {
            const long got = search_and_compare(expected, model, word);
            check(got == kNone || (got >= 0 && got <= stars), "a search result outside the text", got);
            dry = got == kNone;
            if (!dry && ordinary && previous >= 0) check(got > previous, "a find-next pass went back", got);
            if (!dry) previous = got;
        }
        if (dry) check(search_and_compare(expected, model, word) == kNone, "a search that ran dry found something again");
    }
    check_text_unchanged(file);
    return 0;
}
