// The resumable, token-anchored, case-insensitive key-word search.
#include "store_fixture.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

// Each line ends in CR LF, each '*' on a line of its own.
const std::string kExample =
    "*\r\nLove is patient.\r\n*\r\nLet go.\r\n*\r\nLovely day, love.\r\n*\r\n(Love) again\r\n"
    "*\r\nFear less, love more.\r\n*\r\n";

class Search : public ::testing::Test {
protected:
    void SetUp() override { store_test::fresh_store(); }
    void TearDown() override { store_test::fresh_store(); }
    std::vector<int> run(const std::string& text, const std::vector<std::string>& words) {
        store_test::use_text(text);
        std::vector<int> found;
        for (const std::string& w : words) found.push_back(StringSearch(w.c_str(), pEditBuffer));
        return found;
    }
};

TEST_F(Search, WorkedExampleInOrder) {
    EXPECT_EQ(run(kExample, {"love", "love", "love", "love", "love", "LOVE", "LOVE"}),
              (std::vector<int>{1, 3, 5, 999, 999, 1, 3}));
}

struct SearchCase {
    const char* name;
    std::string text;
    std::vector<std::string> words;
    std::vector<int> expected;
};

// Named in test listings by its case name.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class SearchFromFreshState : public ::testing::TestWithParam<SearchCase> {
protected:
    void SetUp() override { store_test::fresh_store(); }
    void TearDown() override { store_test::fresh_store(); }
};

TEST_P(SearchFromFreshState, ReturnsTheseNumbers) {
    const SearchCase& c = GetParam();
    store_test::use_text(c.text);
    std::vector<int> found;
    for (const std::string& w : c.words) found.push_back(StringSearch(w.c_str(), pEditBuffer));
    EXPECT_EQ(found, c.expected);
}

const std::string kFull = std::string(32767, 'a');
// Quote 32700 is the last one, ending right at byte 32767.
const std::string kLastAtLimit = [] {
    std::string t = std::string(32700, '*') + "\n";
    t += std::string(32767 - t.size() - 5, 'x') + " word";
    return t;
}();

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchFromFreshState,
    ::testing::Values(
        SearchCase{"phrase", kExample, {"let go"}, {2}},
        SearchCase{"second_word", kExample, {"go"}, {2}},
        SearchCase{"never_inside_a_token", kExample, {"ove"}, {999}},
        SearchCase{"longer_word", kExample, {"lovely"}, {3}},
        SearchCase{"word_longer_than_text", "*ab*", {"abcdefgh"}, {999}},
        SearchCase{"empty_word_stays_on_first_star", kExample, {"", "", ""}, {0, 0, 0}},
        SearchCase{"empty_word_matches_punctuation_token", "ab (c)*d", {""}, {0}},
        SearchCase{"space_does_not_match_line_break", "*\nlet\r\ngo*", {"let go"}, {999}},
        SearchCase{"word_at_end_of_text", "*the end", {"end"}, {1}},
        SearchCase{"each_quote_once_per_pass", "*a x*b x*c*d x*", {"x", "x", "x", "x"}, {1, 2, 4, 999}},
        SearchCase{"only_ascii_letters_fold", "*\nSTRASSE \xc9t\xe9*", {"strasse", "\xe9t\xe9"}, {1, 999}},
        SearchCase{"high_byte_is_no_boundary", "*\ncaf\xe9 time*", {"caf"}, {999}},
        SearchCase{"digits_are_no_boundary", "*\nlove2 love3*", {"love"}, {999}},
        SearchCase{"token_after_star_without_space", "Intro*Love*", {"love"}, {999}},
        SearchCase{"tab_and_formfeed_are_whitespace", "*\tlove\f*", {"love"}, {1}},
        SearchCase{"nul_hides_the_rest", std::string("*a\0 love*", 9), {"love"}, {999}},
        SearchCase{"empty_text", "", {"love", ""}, {999, 0}},
        SearchCase{"full_text_no_match_empty_word", kFull, {"", ""}, {999, 999}},
        SearchCase{"full_text_no_match", kFull, {"b"}, {999}},
        SearchCase{"last_quote_at_the_limit", kLastAtLimit, {"word", "word"}, {32700, 999}},
        SearchCase{"nothing_past_32767_bytes", kFull + " word", {"word"}, {999}}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST_F(Search, ARandomPickDoesNotMoveThePosition) {
    store_test::use_text(kExample);
    EXPECT_EQ(StringSearch("love", pEditBuffer), 1);
    PickQuote(QUOTE_RANDOM);
    PickQuote(4);
    EXPECT_EQ(StringSearch("love", pEditBuffer), 3);
}

TEST_F(Search, AKeyWordIsTakenAsItsFirst63Bytes) {
    const std::string word(70, 'k');
    store_test::use_text("*\n" + std::string(63, 'k') + " one*\n" + std::string(63, 'K') + ".*");
    EXPECT_EQ(StringSearch(word.c_str(), pEditBuffer), 1);
    EXPECT_EQ(std::string(search_state.test), std::string(63, 'k'));
    // The same long word again goes on, as a repeated Find does.
    EXPECT_EQ(StringSearch(word.c_str(), pEditBuffer), 2);
    EXPECT_EQ(StringSearch(word.c_str(), pEditBuffer), 999);
}

}  // namespace
