// Bytes for display: the whole string as UTF-8 when it is valid UTF-8,
// otherwise every byte as Windows-1252. And a label's text without its
// mnemonic marks, as menus, buttons and screen readers show it.
#include "platform/display_text.h"

#include <gtest/gtest.h>

namespace {

struct EncodingCase {
    const char* name;
    std::string bytes;
    std::string shown;
};

void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

class DisplayTextTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(DisplayTextTest, Converts) { EXPECT_EQ(platform::display_text(GetParam().bytes), GetParam().shown); }

const EncodingCase kCases[] = {
    {"AsciiUnchanged", "Love is patient.\r\n", "Love is patient.\r\n"},
    {"ValidUtf8Unchanged", "na\xc3\xafve \xe2\x80\x94 \xf0\x9f\x99\x82", "na\xc3\xafve \xe2\x80\x94 \xf0\x9f\x99\x82"},
    {"LatinOneByte", "caf\xe9", "caf\xc3\xa9"},
    {"CurlyQuotesAndEuro", "\x93hi\x94 \x80", "\xe2\x80\x9chi\xe2\x80\x9d \xe2\x82\xac"},
    {"UnassignedKeepsItsControl", "\x81\x8d\x8f\x90\x9d", "\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d"},
    {"TruncatedSequenceIsNotUtf8", "\xc3", "\xc3\x83"},
    {"OverlongIsNotUtf8", "\xc0\xaf", "\xc3\x80\xc2\xaf"},
    // '/' and U+07FF in three bytes, U+FFFF in four: each has a shorter form.
    {"OverlongThreeBytesIsNotUtf8", "\xe0\x80\xaf", "\xc3\xa0\xe2\x82\xac\xc2\xaf"},
    {"OverlongThreeBytesJustBelowIsNotUtf8", "\xe0\x9f\xbf", "\xc3\xa0\xc5\xb8\xc2\xbf"},
    {"OverlongFourBytesIsNotUtf8", "\xf0\x8f\xbf\xbf", "\xc3\xb0\xc2\x8f\xc2\xbf\xc2\xbf"},
    {"ShortestThreeAndFourBytesAreUtf8", "\xe0\xa0\x80\xf0\x90\x80\x80", "\xe0\xa0\x80\xf0\x90\x80\x80"},
    {"SurrogateIsNotUtf8", "\xed\xa0\x80", "\xc3\xad\xc2\xa0\xe2\x82\xac"},
    {"BeyondUnicodeIsNotUtf8", "\xf4\x90\x80\x80", "\xc3\xb4\xc2\x90\xe2\x82\xac\xe2\x82\xac"},
    {"Utf8CutInsideItsLastCharacter", "caf\xc3\xa9 na\xc3", "caf\xc3\xa9 na"},
    {"Utf8CutInsideAThreeByteCharacter", "\xe2\x80\x94 x\xe2\x80", "\xe2\x80\x94 x"},
    {"CutShortButNotAtTheEndIsWindows1252", "\xc3\xa9\xe2\x80 x", "\xc3\x83\xc2\xa9\xc3\xa2\xe2\x82\xac x"},
    {"OneBadByteMakesAllWindows1252", "\xc3\xa9 \xe9 ok", "\xc3\x83\xc2\xa9 \xc3\xa9 ok"},
    // After real UTF-8 a last lone lead byte reads as a character cut short.
    {"LastLoneLeadByteAfterUtf8IsACutCharacter", "\xc3\xa9 \xe9", "\xc3\xa9 "},
    {"CtrlZStays", "end\x1a", "end\x1a"},
};

INSTANTIATE_TEST_SUITE_P(Encoding, DisplayTextTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct MnemonicCase {
    const char* name;
    const char* text;
    const char* read;
    const char* spoken;  // a button's name: also without the padding blanks
};

void PrintTo(const MnemonicCase& c, std::ostream* os) { *os << c.name; }

class WithoutMnemonicsTest : public ::testing::TestWithParam<MnemonicCase> {};

TEST_P(WithoutMnemonicsTest, Reads) {
    EXPECT_EQ(platform::without_mnemonics(GetParam().text), GetParam().read);
    EXPECT_EQ(platform::spoken_label(GetParam().text), GetParam().spoken);
}

const MnemonicCase kMnemonics[] = {
    {"MarkDropped", "&Help", "Help", "Help"},
    {"MarkInsideAWord", "Search &For Quote", "Search For Quote", "Search For Quote"},
    {"DoubledIsOneAmpersand", "Fish && chips", "Fish & chips", "Fish & chips"},
    {"DoubledThenMark", "&&&x", "&x", "&x"},
    {"TrailingMarkStays", "R&", "R&", "R&"},
    {"LoneMarkStays", "&", "&", "&"},
    {"KeyTextKept", "&About KIRVA...\tF1", "About KIRVA...\tF1", "About KIRVA...\tF1"},
    {"PaddingKeptInTextNotInName", " OK ", " OK ", "OK"},
    {"OnlyBlanks", "   ", "   ", ""},
    {"NoMarks", "", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Labels, WithoutMnemonicsTest, ::testing::ValuesIn(kMnemonics),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
