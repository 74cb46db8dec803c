// Cutting a quote out of the text by number.
#include "store_fixture.h"

#include <ostream>
#include <string>

namespace {

using namespace std::string_literals;

struct PickCase {
    const char* name;
    std::string text;
    // Quote numbers are shorts, so 32767 is the highest that can be asked for, and the last cases
    // below reach it.
    short num;
    std::string expected;
};

// Named in test listings by its case name.
void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }

class PickQuoteByNumber : public ::testing::TestWithParam<PickCase> {
protected:
    // The loaded text is global and outlives the test, so it is dropped here before another test
    // can pick from it.
    void TearDown() override { store_test::fresh_store(); }
};

TEST_P(PickQuoteByNumber, CutsExactlyThatQuote) {
    const PickCase& c = GetParam();
    store_test::use_text(c.text);
    std::memset(szText, '#', sizeof szText);  // a stale quote must not show through
    PickQuote(c.num);
    // The string is read up to its NUL, so the '#' filling also shows up if the pick forgets to
    // end the quote.
    EXPECT_EQ(std::string(szText), c.expected);
}

// Longer than the 399 characters a pick keeps, so it comes back cut.
const std::string kLong = std::string(500, 'a');
// The "Z" follows star 32766 and is byte 32767, the last one that counts. With one more star in
// front it becomes byte 32768 and is no longer seen.
const std::string kNearLimit = std::string(32766, '*') + "Z";  // 32767 bytes

// Quote n starts after the nth star and runs to the next star, a NUL or the end of the text: in
// "*A**B*" quote 1 is "A", 2 is empty and 3 would be "B". Quote 0 is what stands before the first
// star, less its first byte. Numbers without a quote, negative ones included, give an empty
// string.
INSTANTIATE_TEST_SUITE_P(
    Numbering, PickQuoteByNumber,
    ::testing::Values(
        PickCase{"first", "*First*Second*Third*", 1, "First"},
        PickCase{"second", "*First*Second*Third*", 2, "Second"},
        PickCase{"third", "*First*Second*Third*", 3, "Third"},
        PickCase{"after_last_star", "*First*Second*Third*", 4, ""},
        PickCase{"zero_when_text_begins_with_star", "*First*Second*Third*", 0, ""},
        PickCase{"zero_loses_first_byte", "Intro*Alpha*", 0, "ntro"},
        PickCase{"one_after_intro", "Intro*Alpha*", 1, "Alpha"},
        PickCase{"two_after_intro", "Intro*Alpha*", 2, ""},
        PickCase{"zero_of_one_byte", "x*y", 0, ""},
        PickCase{"zero_without_any_star", "Hello", 0, "ello"},
        PickCase{"missing_closing_star", "*Alpha*Beta", 2, "Beta"},
        PickCase{"beyond_every_star", "*Alpha*", 5, ""},
        PickCase{"empty_quote_between_stars", "*A**B*", 2, ""},
        PickCase{"crlf_kept", "*\r\nWords here.\r\n*Next*", 1, "\r\nWords here.\r\n"},
        PickCase{"ctrl_z_kept", "*A*B\r\n\x1a", 2, "B\r\n\x1a"},
        PickCase{"empty_text", "", 0, ""},
        PickCase{"empty_text_one", "", 1, ""},
        PickCase{"nul_ends_quote", "*A\0B*C*"s, 1, "A"},
        PickCase{"nul_hides_later_quotes", "*A\0B*C*"s, 2, ""},
        PickCase{"long_quote_cut_at_399", "*" + kLong + "*B*", 1, std::string(399, 'a')},
        PickCase{"quote_after_long_one", "*" + kLong + "*B*", 2, "B"},
        PickCase{"exactly_399", "*" + std::string(399, 'b') + "*", 1, std::string(399, 'b')},
        PickCase{"negative_number", "*A*", -5, ""},
        PickCase{"last_of_32767_bytes", kNearLimit, 32766, "Z"},
        PickCase{"past_last_of_32767_bytes", kNearLimit, 32767, ""},
        PickCase{"nothing_past_32767_bytes", std::string(32767, '*') + "Z", 32767, ""}),
    [](const ::testing::TestParamInfo<PickCase>& info) { return std::string(info.param.name); });

TEST(PickQuote, WithNoTextLoadedLeavesItEmpty) {
    store_test::fresh_store();
    // The old character must go even though there is no text to cut from, or the previous quote
    // would stay on show.
    szText[0] = 'x';
    PickQuote(1);
    EXPECT_STREQ(szText, "");
}

}  // namespace
