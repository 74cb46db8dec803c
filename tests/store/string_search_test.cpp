// The resumable, token-anchored, case-insensitive key-word search.
#include "store_fixture.h"

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Each line ends in CR LF, each '*' on a line of its own.
const std::string kExample =
    "*\r\nLove is patient.\r\n*\r\nLet go.\r\n*\r\nLovely day, love.\r\n*\r\n(Love) again\r\n"
    "*\r\nFear less, love more.\r\n*\r\n";

// Drives StringSearch through several key words in a row. The store is one global shared by the
// whole test program, so it is reset before and after each test; otherwise a search position or
// text left by one test would change the numbers of the next.
class Search : public ::testing::Test {
protected:
    void SetUp() override { store_test::fresh_store(); }
    void TearDown() override { store_test::fresh_store(); }
    // Loads the text once and then searches word after word, so each result depends on the ones
    // before it. Loading inside the loop would reset the position and make a repeated word find
    // the same quote again.
    std::vector<int> run(const std::string& text, const std::vector<std::string>& words) {
        store_test::use_text(text);
        std::vector<int> found;
        for (const std::string& w : words) found.push_back(StringSearch(w.c_str(), pEditBuffer));
        return found;
    }
};

TEST_F(Search, WorkedExampleInOrder) {
    // The text opens with a star, so the first sentence is quote 1. "love" stops at 1, passes "Let
    // go", stops at 3 on the last word of "Lovely day, love.", passes quote 4 because "(Love)"
    // starts with a bracket, and stops at 5. Then it gives 999, none found, and the same word
    // again still gives 999. "LOVE" matches the same quotes, but as a differently written key word
    // it starts over from the top, giving 1 and 3.
    EXPECT_EQ(run(kExample, {"love", "love", "love", "love", "love", "LOVE", "LOVE"}),
              (std::vector<int>{1, 3, 5, 999, 999, 1, 3}));
}

// One text with a series of searches over it; the name also becomes part of the test's name, so it
// must be unique and hold just letters, digits and underscores.
struct SearchCase {
    const char* name;
    std::string text;
    std::vector<std::string> words;
    // One number for each key word, in the same order; a missing or extra entry fails the
    // comparison of the whole vectors.
    std::vector<int> expected;
};

// Named in test listings by its case name.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

// Unlike Search, takes its text and words from a table, with a reset around every row so that rows
// can be added or reordered freely.
class SearchFromFreshState : public ::testing::TestWithParam<SearchCase> {
protected:
    void SetUp() override { store_test::fresh_store(); }
    void TearDown() override { store_test::fresh_store(); }
};

TEST_P(SearchFromFreshState, ReturnsTheseNumbers) {
    const SearchCase& c = GetParam();
    // Loading the text resets the store too, so the first word of a row searches from the top.
    store_test::use_text(c.text);
    std::vector<int> found;
    // Words of one row share the search position, which is how a row can show a repeated Find
    // going on.
    for (const std::string& w : c.words) found.push_back(StringSearch(w.c_str(), pEditBuffer));
    EXPECT_EQ(found, c.expected);
}

// A single token with neither star nor blank, as long as the 32767-byte limit that the cases below
// probe.
const std::string kFull = std::string(32767, 'a');
// Quote 32700 is the last one, ending right at byte 32767.
const std::string kLastAtLimit = [] {
    // The stars and the line break take 32701 bytes.
    std::string t = std::string(32700, '*') + "\n";
    // 32767 - 32701 - 5 leaves 61 bytes of filler, and the five bytes of " word" then end exactly
    // on the limit.
    t += std::string(32767 - t.size() - 5, 'x') + " word";
    return t;
}();

// The 32 ASCII punctuation bytes, each right after the key word in a quote
// of its own; then a quote where an ASCII letter follows it.
const std::string kPunctuation = [] {
    std::string p;
    // 33 to 126 are the 94 visible ASCII bytes; without the 62 letters and digits, 32 remain.
    for (int c = 33; c <= 126; ++c)
        if (!std::isalnum(c)) p += static_cast<char>(c);
    return p;
}();
const std::string kEveryPunctuation = [] {
    std::string t = "*";
    // Quote k holds the k-th punctuation byte, so '!' is in quote 1. For '*', the tenth, the star
    // both ends the word and closes the quote. A second star there would add an empty quote and
    // put every later number one too high.
    for (const char c : kPunctuation) t += c == '*' ? "\nlove*" : "\nlove" + std::string(1, c) + "*";
    return t + "\nloved*";
}();
const std::vector<int> kEachQuoteThenNone = [] {
    std::vector<int> found;
    // The quotes with punctuation answer 1 to 32 in turn; the search after them meets only "loved"
    // and gives 999.
    for (size_t k = 1; k <= kPunctuation.size(); ++k) found.push_back(static_cast<int>(k));
    found.push_back(999);
    return found;
}();

// One sentence with no spaces: kanji, kana and full-width full stops.
const std::string kNeko = "*\n\u543e\u8f29\u306f\u732b\u3067\u3042\u308b\u3002\u540d\u524d\u306f\u307e\u3060\u7121\u3044\u3002\n*";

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
        // Z and z meet at the end of the letters; the bytes just outside
        // A-Z and a-z are punctuation, each only itself.
        SearchCase{"z_folds_both_ways", "*\nJazz*\nJAZZ*", {"JAZZ", "jazz", "jazz"}, {1, 1, 2}},
        SearchCase{"brackets_past_the_letters_never_fold", "*\n[a*\n{b*\n@c*\n`d*", {"{a", "[b", "`c", "@d"},
                   {999, 999, 999, 999}},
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
        SearchCase{"nothing_past_32767_bytes", kFull + " word", {"word"}, {999}},
        // Every printable ASCII byte that is not a letter, digit or blank ends a word.
        SearchCase{"each_ascii_punctuation_ends_a_word", kEveryPunctuation,
                   std::vector<std::string>(kPunctuation.size() + 1, "love"), kEachQuoteThenNone},
        // Text written without spaces: each character bounds a token.
        SearchCase{"han_word_at_the_start", kNeko, {"\u543e\u8f29"}, {1}},
        SearchCase{"han_between_kana", kNeko, {"\u732b"}, {1}},
        SearchCase{"han_after_full_width_full_stop", kNeko, {"\u540d\u524d"}, {1}},
        SearchCase{"kana_inside", kNeko, {"\u3067\u3042\u308b"}, {1}},
        SearchCase{"key_word_ends_inside_a_character", kNeko, {"\u732b\xe3\x81"}, {999}},
        SearchCase{"each_quote_once_in_text_without_spaces", "*\u732b\u3068\u732b*\u72ac*\u304a\u732b\u3055\u3093*",
                   {"\u732b", "\u732b", "\u732b"}, {1, 3, 999}},
        SearchCase{"glued_to_its_star", "*\u732b*", {"\u732b"}, {1}},
        SearchCase{"katakana_with_length_mark", "*\u30b3\u30fc\u30d2\u30fc\u304c\u597d\u304d*",
                   {"\u30d2\u30fc", "\u597d\u304d"}, {1, 1}},
        SearchCase{"thai_word", "*\n\u0e09\u0e31\u0e19\u0e01\u0e34\u0e19\u0e02\u0e49\u0e32\u0e27*",
                   {"\u0e01\u0e34\u0e19", "\u0e02\u0e49\u0e32\u0e27"}, {1, 1}},
        // A Thai vowel mark belongs to the letter before it.
        SearchCase{"thai_never_before_its_vowel_mark", "*\n\u0e01\u0e34\u0e19*", {"\u0e01"}, {999}},
        // Katakana bounds a word on either side, against katakana or Latin.
        SearchCase{"katakana_word_inside_katakana", "*\n\u30ab\u30e1\u30e9*", {"\u30e1\u30e9", "\u30ab\u30e1"}, {1, 1}},
        SearchCase{"latin_word_before_katakana", "*\nNHK\u30cb\u30e5\u30fc\u30b9*", {"nhk"}, {1}},
        SearchCase{"latin_word_after_katakana", "*\n\u30c6\u30b9\u30c8OK*", {"ok"}, {1}},
        SearchCase{"latin_word_after_han", "*\n\u6771\u4eacTower*", {"tower", "tow"}, {1, 999}},
        // Chinese or Japanese right after a Latin word ends it; more Latin does not.
        SearchCase{"latin_word_before_han", "*\nZenith\u7985*\nZen\u7985*", {"zen"}, {2}},
        SearchCase{"latin_word_before_hiragana", "*\nOKAY\u3067\u3059*\nOK\u3067\u3059*", {"ok"}, {2}},
        SearchCase{"han_word_before_latin", "*\n\u6771\u4eacTower*", {"\u6771\u4eac"}, {1}},
        SearchCase{"latin_word_before_full_width_punctuation",
                   "*\nLove\u3002*\nLove\uff01*\nLove\u300d*\nLove\uff5e*\nLove\uff41*",
                   {"love", "love", "love", "love", "love"}, {1, 2, 3, 4, 999}},
        // Full-width punctuation ends a word; it does not start one.
        SearchCase{"latin_word_after_full_width_bracket", "*\n\u300cLove\u300d*", {"love"}, {999}},
        SearchCase{"han_word_after_full_width_bracket", "*\n\u300c\u732b\u300d*", {"\u732b"}, {1}},
        SearchCase{"emoji_before_emoji", "*\n\U0001f600\U0001f603*", {"\U0001f600", "\U0001f603"}, {1, 1}},
        SearchCase{"emoji_with_presentation_selector", "*\nI \u2764\ufe0f\u2764\ufe0f you*",
                   {"\u2764\ufe0f"}, {1}},
        SearchCase{"never_before_a_skin_tone", "*\n\U0001f44d\U0001f3fd!*", {"\U0001f44d", "\U0001f44d\U0001f3fd"},
                   {999, 1}},
        SearchCase{"text_symbol_is_no_boundary", "*\nTrade\u2122 mark*", {"trade"}, {999}},
        SearchCase{"latin_accents_stay_inside_a_word", "*\ncaf\u00e9s*", {"caf\u00e9", "caf"}, {999, 999}},
        SearchCase{"windows_1252_stays_bytes", "*\ncaf\xe9\x93x*", {"caf\xe9"}, {999}},
        // A quote shown as Windows-1252 is searched in it: a key word typed
        // in UTF-8 is looked for as the bytes that show it there, by the
        // same rules.
        SearchCase{"utf8_word_in_windows_1252", "*\nCaf\xe9" " au lait*\nLa cr\xe8" "me.*\nHasta ma\xf1" "ana*",
                   {"caf\u00e9", "caf\u00e9", "cr\u00e8me", "ma\u00f1ana", "CAF\u00e9"}, {1, 999, 2, 3, 1}},
        SearchCase{"windows_1252_accents_do_not_fold", "*\n\xdc" "ber alles*\n\xfc" "ber*",
                   {"\u00fc" "ber", "\u00dc" "BER", "\u00dc" "BER"}, {2, 1, 999}},
        SearchCase{"windows_1252_accent_is_no_boundary", "*\nCaf\xe9s, caf\xe9t\xe9ria*", {"caf\u00e9", "caf"},
                   {999, 999}},
        SearchCase{"windows_1252_letters_from_0x80", "*\nIt costs 5 \x80.*\nSo \x84quoted\x93 \x9a*",
                   {"\u20ac", "\u0161", "\u201equoted\u201c"}, {1, 2, 2}},
        SearchCase{"character_windows_1252_lacks", "*\nCaf\xe9 \x9a*", {"\u010d", "\u0161"}, {999, 1}},
        SearchCase{"each_quote_in_its_own_encoding", "*\ncaf\xc3\xa9 one*\ncaf\xe9 two*\ncaf\xc3\xa9 \xe9t\xe9*",
                   {"caf\u00e9", "caf\u00e9", "caf\u00e9", "caf\u00c3\u00a9"}, {1, 2, 999, 3}},
        // As UTF-8 these bytes would be a kanji, which bounds a word.
        SearchCase{"windows_1252_byte_by_byte", "*\n\xe7\x8c\xab" "cat \xe9t*\n\xe7\x8c\xab" "cat*", {"cat"}, {2}},
        SearchCase{"windows_1252_word_at_end_of_text", "*\nx caf\xe9", {"caf\u00e9"}, {1}},
        // The window shows the first 399 bytes of a quote; their encoding
        // is the quote's.
        SearchCase{"encoding_of_the_part_shown", "*\n" + std::string(400, 'a') + " caf\xe9*\n\xe9 caf\xe9*",
                   {"caf\u00e9", "caf\xe9"}, {2, 1}}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST_F(Search, ARandomPickDoesNotMoveThePosition) {
    store_test::use_text(kExample);
    EXPECT_EQ(StringSearch("love", pEditBuffer), 1);
    // Neither a random pick nor a pick by number may disturb the search: the next "love" must go
    // on from quote 1 to quote 3, not from quote 4.
    PickQuote(QUOTE_RANDOM);
    PickQuote(4);
    EXPECT_EQ(StringSearch("love", pEditBuffer), 3);
}

// The text holds runs of 63 letters while the key word has 70, so a match is possible only if the
// word is cut first.
TEST_F(Search, AKeyWordIsTakenAsItsFirst63Bytes) {
    const std::string word(70, 'k');
    store_test::use_text("*\n" + std::string(63, 'k') + " one*\n" + std::string(63, 'K') + ".*");
    EXPECT_EQ(StringSearch(word.c_str(), pEditBuffer), 1);
    // The stored key word is the cut one. A repeat must be compared with it after the same cut; 70
    // bytes against 63 would look like a new word and find quote 1 again.
    EXPECT_EQ(std::string(search_state.test), std::string(63, 'k'));
    // The same long word again goes on, as a repeated Find does.
    EXPECT_EQ(StringSearch(word.c_str(), pEditBuffer), 2);
    // Quotes 1 and 2 are used up, so the pass ends here.
    EXPECT_EQ(StringSearch(word.c_str(), pEditBuffer), 999);
}

}  // namespace
