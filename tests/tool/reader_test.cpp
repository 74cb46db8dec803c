// import's reader on its own: every terminal control function a quote can
// hold removed whole, in any cut of the bytes, and the collection the reader
// keeps whatever the input's size.
#include "import_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

namespace {

using namespace std::string_literals;

struct ControlCase {
    const char* name;
    std::string quote;  // a line, without its line break
    std::string shown;  // what stays of it
    long escapes;
    long controls;
};

void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }

class ControlFunctions : public ::testing::TestWithParam<ControlCase> {};

// The line read whole, and again given one byte at a time, which cuts
// every sequence and every character somewhere.
TEST_P(ControlFunctions, GoWholeInAnyCutOfTheBytes) {
    const ControlCase& c = GetParam();
    QuoteChanges changes;
    EXPECT_EQ(collection_quote(c.quote + "\n", changes), c.shown + "\n");
    EXPECT_EQ(changes.escapes, c.escapes);
    EXPECT_EQ(changes.controls, c.controls);

    QuoteConverter converter(10000);
    for (const char b : c.quote) converter.add(std::string_view(&b, 1));
    converter.end_line();
    ASSERT_TRUE(converter.end_quote().lines);
    EXPECT_EQ(converter.text(), c.shown + "\n");
    EXPECT_EQ(converter.changes().escapes, c.escapes);
    EXPECT_EQ(converter.changes().controls, c.controls);
}

INSTANTIATE_TEST_SUITE_P(
    Ecma48, ControlFunctions,
    ::testing::Values(
        ControlCase{"csi", "a\x1B[1;31mb\x1B[0m", "ab", 2, 0},
        ControlCase{"csi_with_intermediate", "a\x1B[2 qb", "ab", 1, 0},
        ControlCase{"csi_c1", "a\xC2\x9B" "4mb", "ab", 1, 0},
        ControlCase{"csi_cut_short_by_a_control", "a\x1B[12\x01" "b", "ab", 1, 1},
        ControlCase{"csi_cut_short_by_the_line_end", "a\x1B[12", "a", 1, 0},
        ControlCase{"osc_ended_by_bel", "a\x1B]0;title\x07" "b", "ab", 1, 0},
        ControlCase{"osc_hyperlink_ended_by_st", "\x1B]8;;http://x.org/\x1B\\link\x1B]8;;\x1B\\", "link", 2, 0},
        ControlCase{"osc_c1_ended_by_c1_st", "a\xC2\x9D" "0;t\xC2\x9C" "b", "ab", 1, 0},
        ControlCase{"osc_cut_short_by_the_line_end", "a\x1B]0;title", "a", 1, 0},
        ControlCase{"osc_cut_short_by_another_escape", "a\x1B]0;t\x1B[mb", "ab", 2, 0},
        ControlCase{"osc_holding_utf8", "a\x1B]2;Caf\xC3\xA9\x07" "b", "ab", 1, 0},
        ControlCase{"dcs", "a\x1BPq#0;2;0\x1B\\b", "ab", 1, 0},
        ControlCase{"dcs_not_ended_by_bel", "a\x1BPx\x07y\x1B\\b", "ab", 1, 0},
        ControlCase{"dcs_c1", "a\xC2\x90" "data\xC2\x9C" "b", "ab", 1, 0},
        ControlCase{"sos", "a\x1BXhidden\x1B\\b", "ab", 1, 0},
        ControlCase{"pm", "a\x1B^private\x1B\\b", "ab", 1, 0},
        ControlCase{"apc", "a\x1B_command\x1B\\b", "ab", 1, 0},
        ControlCase{"apc_c1", "a\xC2\x9F" "command\xC2\x9C" "b", "ab", 1, 0},
        ControlCase{"nf", "a\x1B(Bb", "ab", 1, 0},
        ControlCase{"nf_two_intermediates", "a\x1B$(Bb", "ab", 1, 0},
        ControlCase{"nf_cut_short", "a\x1B(\x01" "b", "ab", 1, 1},
        ControlCase{"fp", "a\x1B" "7b\x1B" "8", "ab", 2, 0},
        ControlCase{"fe", "a\x1B" "Db", "ab", 1, 0},
        ControlCase{"fs", "a\x1B" "cb", "ab", 1, 0},
        ControlCase{"st_alone", "a\x1B\\b", "ab", 1, 0},
        ControlCase{"ss2_takes_one_character", "a\x1BNxb", "ab", 1, 0},
        ControlCase{"ss3_takes_one_character", "a\x1BOAb", "ab", 1, 0},
        ControlCase{"ss3_c1", "a\xC2\x8F" "Ab", "ab", 1, 0},
        ControlCase{"ss2_takes_a_whole_utf8_character", "a\x1BN\xC3\xA9" "b", "ab", 1, 0},
        ControlCase{"ss3_cut_short_by_the_line_end", "a\x1BO", "a", 1, 0},
        ControlCase{"lone_esc_before_del", "a\x1B\x7F" "b", "ab", 0, 2},
        ControlCase{"lone_esc_at_the_line_end", "a\x1B", "a", 0, 1},
        ControlCase{"other_c1_a_control", "a\xC2\x85" "b", "ab", 0, 1},
        ControlCase{"a_cr_ends_a_string_and_goes", "a\x1B]0;t\rb", "ab", 1, 1},
        // What stays of the text around them is the text's own.
        ControlCase{"text_and_stars_between", "\x1B[1m*\x1B[0m \xE2\x82\xAC\x1B(B", "\xE2\x88\x97 \xE2\x82\xAC", 3, 0}),
    [](const ::testing::TestParamInfo<ControlCase>& info) { return std::string(info.param.name); });

// A line break stays as it was, CR LF too, and a CR in a line goes.
TEST(QuoteConverter, KeepsLineBreaksAndDropsACarriageReturnInALine) {
    QuoteChanges changes;
    EXPECT_EQ(collection_quote("A\r\nB\rC\n", changes), "A\r\nBC\n");
    EXPECT_EQ(changes.controls, 1);
}

// Past the limit the quote is only marked too long, and the same long
// quote given in other cuts gives the same hash, so a repeat is still known.
TEST(QuoteConverter, AQuoteTooLongKeepsOnlyItsHash) {
    const std::string line(100000, 'x');
    QuoteConverter whole(398), bytewise(398);
    whole.add(line);
    whole.end_line();
    for (std::size_t at = 0; at < line.size(); at += 7) bytewise.add(std::string_view(line).substr(at, 7));
    bytewise.end_line();
    const QuoteConverter::Quote a = whole.end_quote(), b = bytewise.end_quote();
    EXPECT_TRUE(a.too_long);
    EXPECT_FALSE(a.blank);
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_LE(whole.text().capacity(), 4096u);
}

std::string collection_from(const std::string& bytes, std::size_t chunk, ReadOptions options, ReadTally* tally = nullptr) {
    FortuneReader reader(options);
    MemorySource source(bytes, chunk);
    EXPECT_EQ(reader.take_source(source, "mem", true), "");
    long taken = 0;
    std::string text = reader.collection(taken);
    if (tally) *tally = reader.tally();
    return text;
}

// How the input is cut into reads changes nothing: not the quotes, not a
// delimiter line, not a character, not a cut-short last character.
TEST(FortuneReader, ReadsTheSameInEveryCut) {
    const std::string bytes =
        "%\r\nCaf\xC3\xA9 \x1B[1m*\x1B[0m\n%\n\xE6\x9D\xA5 B\bB\r\n%\r\n%\n50% off\n%%\n\xF0\x9F\x98\x80 end \xE2\x82";
    ReadTally whole_tally;
    const std::string whole = collection_from(bytes, 1 << 20, {}, &whole_tally);
    EXPECT_EQ(whole, "\nCaf\xC3\xA9 \xE2\x88\x97\n* \xE6\x9D\xA5 B\r\n* 50% off\n%%\n\xF0\x9F\x98\x80 end \n*");
    EXPECT_EQ(whole_tally.cut_short.size(), 1u);
    for (std::size_t chunk = 1; chunk < 9; ++chunk) {
        ReadTally tally;
        EXPECT_EQ(collection_from(bytes, chunk, {}, &tally), whole) << chunk;
        EXPECT_EQ(tally.cut_short.size(), 1u) << chunk;
    }
}

// One quote met a million times: one kept, the rest repeats, and the
// memory for remembering them does not grow.
TEST(FortuneReader, AQuoteMetAgainAndAgainIsOneQuote) {
    std::string bytes;
    for (int k = 0; k < 100000; ++k) bytes += "Same again.\n%\n";
    ReadTally tally;
    EXPECT_EQ(collection_from(bytes, 65536, {}, &tally), "\nSame again.\n*");
    EXPECT_EQ(tally.repeats, 99999);
    EXPECT_EQ(tally.remembered, 1);
}

// A sample of many more quotes than fit: as many as fit, none twice, each
// a quote of the input, drawn from all of it, the same for the same seed.
TEST(FortuneReader, ASampleKeepsToTheLimitAndTheSeed) {
    std::string bytes;
    for (int k = 0; k < 50000; ++k) bytes += "Quote " + std::to_string(k) + "\n%\n" + (k % 3 ? "" : "Quote 7\n%\n");
    ReadOptions options;
    options.shuffle = true;
    options.seed = 42;
    ReadTally tally;
    const std::string sample = collection_from(bytes, 4096, options, &tally);
    EXPECT_EQ(collection_from(bytes, 100000, options), sample);
    EXPECT_LE(sample.size(), 32767u);
    EXPECT_GT(sample.size(), 32700u);
    std::set<std::string> seen;
    int late = 0;
    for (std::size_t at = 1, star; (star = sample.find('*', at)) != std::string::npos; at = star + 1) {
        std::string q = sample.substr(at, star - at);
        if (q.empty()) continue;  // quote 999
        if (at > 1) q.erase(0, 1);  // the blank after its '*'
        EXPECT_EQ(q.back(), '\n');
        EXPECT_TRUE(seen.insert(q).second) << q;
        EXPECT_EQ(q.rfind("Quote ", 0), 0u) << q;
        late += std::stoi(q.substr(6)) > 40000;
    }
    EXPECT_GT(late, 100);
    EXPECT_EQ(tally.repeats, 16667);
    EXPECT_EQ(tally.past_limit, 50000 - static_cast<long>(seen.size()));
    options.seed = 43;
    EXPECT_NE(collection_from(bytes, 4096, options), sample);
}

}  // namespace
