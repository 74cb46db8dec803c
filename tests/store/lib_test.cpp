// The small routines behind the random quote, and the random draw itself.
#include "lib/random.h"
#include "lib/clock.h"
#include "lib/routines.h"
#include "store_fixture.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <string>
#include <vector>

namespace {

TEST(Random, FollowsTheDocumentedSequence) {
    // The exact values matter beyond this test: the swaps and the quotes expected further down are
    // worked out from this sequence, so a changed generator breaks them too.
    lib::srand(1);
    const int expected[] = {16838, 5758, 10113, 17515, 31051, 5627};
    for (const int value : expected) EXPECT_EQ(lib::rand(), value);
}

TEST(Random, StaysWithinRangeAndRepeatsForASeed) {
    lib::srand(4242);
    std::array<int, 1000> first{};
    for (int& v : first) {
        v = lib::rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, lib::kRandMax);
    }
    // Seeding again must restart the sequence from its first value, whatever was drawn in between.
    lib::srand(4242);
    for (const int v : first) ASSERT_EQ(lib::rand(), v);
}

TEST(ArrayFill, FillsOnlyTheInclusiveRange) {
    short values[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    // Positions 2 to 5 count up from 10, giving 10, 11, 12, 13; the -1 on either side shows a
    // write outside the range.
    array_fill(values, 2, 5, 10);
    const short expected[8] = {-1, -1, 10, 11, 12, 13, -1, -1};
    EXPECT_TRUE(std::equal(values, values + 8, expected));
}

TEST(ArrayShuffle, SwapsEachPositionWithADrawFromTheWholeRange) {
    // After srand(1) the draws are 16838, 5758, 10113, 17515; mod 4 that is
    // 2, 2, 1, 3: swaps (1,3), (2,3), (3,2), (4,4).
    short values[6] = {-1, 10, 11, 12, 13, -1};
    lib::srand(1);
    // Each partner is 1 plus the draw mod 4. From 10 11 12 13 the swaps give 12 11 10 13, then 12
    // 10 11 13, then 12 11 10 13, and the last one changes nothing.
    array_shuffle(values, 1, 4);
    const short expected[6] = {-1, 12, 11, 10, 13, -1};
    EXPECT_TRUE(std::equal(values, values + 6, expected));
    // Exactly one draw per position was used.
    EXPECT_EQ(lib::rand(), 31051);
}

std::time_t fixed_second = 0;
// The clock takes no argument, so the second it reports has to live at namespace scope, where a
// test sets it before drawing.
std::time_t fixed_clock() { return fixed_second; }

// Draws from a collection whose quotes name their own number, under a clock the test controls. It
// holds quotes up to 110, so a draw above 102 would show as a readable number and not as an empty
// quote.
class RandomDraw : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = set_shuffle_clock(fixed_clock);
        // Quote k reads "Qk"; quote 0 keeps its text after the dropped 'x'.
        std::string text = "xQ0";
        for (int k = 1; k <= 110; ++k) text += "*Q" + std::to_string(k);
        store_test::use_text(text + "*");
    }
    void TearDown() override {
        set_shuffle_clock(previous_);
        store_test::fresh_store();
    }
    static std::string drawn_at(std::time_t second) {
        fixed_second = second;
        // The random pick seeds itself from the clock, so its result depends on the second alone
        // and not on earlier draws.
        PickQuote(QUOTE_RANDOM);
        return szText;
    }
    ShuffleClock previous_ = nullptr;
};

TEST_F(RandomDraw, SeedsFromTheClockSecond) {
    fixed_second = 12345;
    shuffle_rand();
    // The first value after shuffle_rand must equal the first after srand(12345), so shuffle_rand
    // may seed but must not use up a draw.
    const int seeded = lib::rand();
    lib::srand(12345);
    EXPECT_EQ(seeded, lib::rand());
}

TEST_F(RandomDraw, ANullClockPutsTheRealOneBack) {
    EXPECT_EQ(set_shuffle_clock(nullptr), &fixed_clock);
    fixed_second = 12345;
    // The real clock may tick between the reads: either second will do.
    // Three draws tell two seeds apart.
    const auto three_draws = [] { return std::array<int, 3>{lib::rand(), lib::rand(), lib::rand()}; };
    const std::time_t before = std::time(nullptr);
    shuffle_rand();
    const auto seeded = three_draws();
    const std::time_t after = std::time(nullptr);
    std::vector<std::array<int, 3>> from;
    // The third seed is the fixed second, which must not match: the check after the loop makes
    // sure that its draws differ from the real clock's.
    for (const std::time_t s : {before, after, fixed_second}) {
        lib::srand(static_cast<unsigned int>(s));
        from.push_back(three_draws());
    }
    ASSERT_NE(from[0], from[2]);
    EXPECT_TRUE(seeded == from[0] || seeded == from[1]) << "seeded from second " << fixed_second;
    // Setting a clock returns the one it replaces, so getting fixed_clock back here would mean the
    // null had changed nothing.
    EXPECT_NE(set_shuffle_clock(fixed_clock), &fixed_clock) << "the fixed clock was still in place";
}

TEST_F(RandomDraw, TakesTheFourthEntryOfTheShuffledTable) {
    // Worked out by hand from the generator: seed, 103 naive swaps, entry 3.
    const struct {
        std::time_t second;
        const char* quote;
    } cases[] = {
        {0, "Q6"}, {1, "Q28"}, {2, "Q100"}, {1767225600, "Q93"}, {1767225601, "Q1"}, {1767225602, "Q59"},
    };
    for (const auto& c : cases) EXPECT_EQ(drawn_at(c.second), c.quote) << "second " << c.second;
}

TEST_F(RandomDraw, SameSecondSameQuoteNextSecondNewTable) {
    const std::string first = drawn_at(1767225600);
    EXPECT_EQ(drawn_at(1767225600), first);
    EXPECT_EQ(drawn_at(1767225600), first);
    EXPECT_NE(drawn_at(1767225601), first);
}

TEST_F(RandomDraw, NeverDrawsAbove102) {
    // Many seeds are tried because a single table shows only one entry; the highest number a table
    // may yield is 102.
    for (std::time_t second = 0; second < 2000; ++second) {
        const std::string q = drawn_at(second);
        // An empty quote fails here, before stoi could throw on it.
        ASSERT_EQ(q[0], 'Q');
        ASSERT_LE(std::stoi(q.substr(1)), 102) << "second " << second;
    }
}

}  // namespace
