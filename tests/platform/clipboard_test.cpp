// The clipboard services: the open, empty, set, close order they insist on,
// and the text that reaches the desktop from a CF_TEXT block.
#include "fake_backend.h"
#include "platform/kernel.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

// Makes a movable block holding the bytes and their closing zero, unlocked again before it is
// handed on. The caller owns it until SetClipboardData accepts it; the tests free the blocks that
// were refused.
HANDLE block_of(const std::string& bytes) {
    // The extra byte is for the zero that ends CF_TEXT. It also keeps the request above zero for
    // an empty string, which still needs a real block.
    HANDLE h = LocalAlloc(LMEM_MOVEABLE, static_cast<UINT>(bytes.size() + 1));
    std::memcpy(LocalLock(h), bytes.c_str(), bytes.size() + 1);
    LocalUnlock(h);
    return h;
}

struct TextCase {
    const char* name;
    std::string bytes;
    std::string desktop;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class ClipboardText : public ::testing::TestWithParam<TextCase> {
protected:
    FakeBackend fake;
};

TEST_P(ClipboardText, ReachesTheDesktopAsTheWindowShowsIt) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    const HANDLE h = block_of(GetParam().bytes);
    EXPECT_EQ(SetClipboardData(CF_TEXT, h), h);
    EXPECT_TRUE(fake.clipboard.empty()) << "nothing reaches the desktop before the close";
    ASSERT_TRUE(CloseClipboard());
    // Comparing with a list of one entry also proves that the close publishes once, not once for
    // the emptying and again for the text.
    EXPECT_EQ(fake.clipboard, std::vector<std::string>{GetParam().desktop});
}

// Some literals are split because a hex escape takes in every hex digit after it: "\x93caf" would
// read c, a and f as part of the number. CR LF is one break, but LF CR is two.
const TextCase kTexts[] = {
    {"CrLf", "one\r\ntwo\r\n", "one\ntwo\n"},
    {"LoneCrAndLf", "a\rb\nc", "a\nb\nc"},
    {"LfCrIsTwoBreaks", "a\n\rb", "a\n\nb"},
    {"Windows1252", "\x93" "caf\xe9\x94", "\xe2\x80\x9c" "caf\xc3\xa9\xe2\x80\x9d"},
    {"Utf8", "fa\xc3\xa7" "ade", "fa\xc3\xa7" "ade"},
    {"Ampersand", "Salt & pepper", "Salt & pepper"},
    {"Empty", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Texts, ClipboardText, ::testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.name); });

class ClipboardOrder : public ::testing::Test {
protected:
    // Closes what a test left open, whether on purpose or by a failed assertion. The result is
    // ignored, since the clipboard is often closed by then.
    void TearDown() override { CloseClipboard(); }
    FakeBackend fake;
};

TEST_F(ClipboardOrder, NothingWorksOnAClipboardThatIsNotOpen) {
    const HANDLE h = block_of("x");
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_TEXT, h), nullptr);
    EXPECT_FALSE(CloseClipboard());
    EXPECT_TRUE(fake.clipboard.empty());
    LocalFree(h);
}

TEST_F(ClipboardOrder, OneOpenAtATimeAndOnlyTextIsTaken) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr)) << "already open";
    const HANDLE h = block_of("x");
    EXPECT_EQ(SetClipboardData(2, h), nullptr) << "a format other than CF_TEXT";
    EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_TRUE(fake.clipboard.empty()) << "nothing was given, nothing is published";
    EXPECT_TRUE(OpenClipboard(nullptr)) << "open again once closed";
    LocalFree(h);
}

// Emptying alone clears the desktop's clipboard; the last block given wins.
TEST_F(ClipboardOrder, EmptyingClearsAndTheLastBlockGivenWins) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(CloseClipboard());
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Accepted blocks belong to the clipboard, so neither is freed here.
    SetClipboardData(CF_TEXT, block_of("first"));
    SetClipboardData(CF_TEXT, block_of("second"));
    ASSERT_TRUE(CloseClipboard());
    // The first session publishes the empty string because of EmptyClipboard alone. The second
    // publishes only its last block, so "first" never shows up.
    EXPECT_EQ(fake.clipboard, (std::vector<std::string>{"", "second"}));
}

}  // namespace
