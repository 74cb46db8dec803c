// Loading the collection: what each kind of file gives, and every box the
// load shows, exactly.
#include "store_fixture.h"

#include <algorithm>
#include <fcntl.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using store_test::RecordedBox;

const HWND kMainWindow = reinterpret_cast<HWND>(0x5a17);

struct ExpectedBox {
    std::string text;
    std::optional<std::string> caption;
    UINT type;
};

struct LoadCase {
    const char* name;
    std::optional<std::string> file;  // nullopt: no zidodi.txt anywhere
    UINT heap_bytes;  // what the local heap still has free
    short result;
    int error_code;  // OfStruct.nErrCode afterwards
    std::vector<ExpectedBox> boxes;
    LoadStatus status;  // what load_quotes says of it
    std::optional<std::string> text = std::nullopt;  // the text loaded, where it is not the whole file
};

// Named in test listings by its case name.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class GetQuoteLoads : public store_test::ScratchTest, public ::testing::WithParamInterface<LoadCase> {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        load_messages = {kMainWindow, message_text_, sizeof message_text_};
    }
    // Takes all but free_bytes of the local heap, as other blocks would.
    void leave_free(UINT free_bytes) {
        if (free_bytes < kLocalHeapBytes) filler_ = LocalAlloc(LMEM_MOVEABLE, kLocalHeapBytes - free_bytes);
    }
    // Writes the case's file (if any) and leaves its heap free; false when a
    // missing file cannot be had here.
    bool place_file(const LoadCase& c) {
        if (!c.file && store_test::collection_beside_program()) return false;
        if (c.file) store_test::write_file(dir_ / "zidodi.txt", *c.file);
        leave_free(c.heap_bytes);
        return true;
    }
    HLOCAL filler_ = nullptr;
    char message_text_[255];  // as large as the window program's
    void TearDown() override {
        if (filler_) LocalFree(filler_);
        ScratchTest::TearDown();
    }
};

TEST_P(GetQuoteLoads, AsTheFailureTableSays) {
    const LoadCase& c = GetParam();
    if (!place_file(c)) GTEST_SKIP() << "a zidodi.txt stands beside this test program, so it is never missing here";

    EXPECT_EQ(GetQuote(), c.result);
    EXPECT_STREQ(OpenName, "zidodi.txt");
    EXPECT_EQ(OfStruct.nErrCode, c.error_code);
    ASSERT_EQ(boxes_.size(), c.boxes.size());
    for (size_t i = 0; i < c.boxes.size(); ++i) {
        EXPECT_EQ(boxes_[i].owner, kMainWindow);
        EXPECT_EQ(boxes_[i].text, c.boxes[i].text);
        EXPECT_EQ(boxes_[i].caption, c.boxes[i].caption);
        EXPECT_EQ(boxes_[i].type, c.boxes[i].type);
    }
    if (c.result == 0) {
        // The whole file, byte for byte, then a NUL.
        const std::string& text = c.text ? *c.text : *c.file;
        ASSERT_NE(pEditBuffer, nullptr);
        EXPECT_EQ(std::string(pEditBuffer, text.size()), text);
        EXPECT_EQ(std::string(pEditBuffer + text.size(), c.file->size() + 1 - text.size()),
                  std::string(c.file->size() + 1 - text.size(), '\0'));
        EXPECT_EQ(FileStatus.st_size, static_cast<off_t>(c.file->size()));
    } else {
        EXPECT_EQ(pEditBuffer, nullptr) << "no text after a refusal";
    }
}

// The load behind GetQuote tells its caller what happened without the
// caller reading the globals.
TEST_P(GetQuoteLoads, LoadQuotesSaysWhatHappened) {
    const LoadCase& c = GetParam();
    if (!place_file(c)) GTEST_SKIP() << "a zidodi.txt stands beside this test program, so it is never missing here";

    const LoadResult r = load_quotes("zidodi.txt", "zidodi.txt");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.ok(), c.result == 0);
    EXPECT_EQ(r.error, c.error_code);
    EXPECT_EQ(r.size, c.file ? static_cast<long>(c.file->size()) : 0);
    EXPECT_EQ(r.path, c.file ? "./zidodi.txt" : "");
    EXPECT_EQ(r.skipped, c.text ? static_cast<long>(c.file->size() - c.text->size()) : 0);
    EXPECT_EQ(boxes_.size(), c.boxes.size());
}

const std::string kLimit = "*" + std::string(32765, 'a') + "*";  // 32767 bytes
const std::string kTooBig = kLimit + "b";                       // 32768 bytes

// Windows' "Unicode" and "UTF-8 with BOM" saves of one small collection.
const std::string kUtf16Le = "\xFF\xFE*\0\r\0\n\0O\0n\0e\0.\0\r\0\n\0*\0"s;
const std::string kUtf16Be = "\xFE\xFF\0*\0\r\0\n\0O\0n\0e\0.\0\r\0\n\0*"s;
const std::string kUtf16Box =
    "zidodi.txt is saved as UTF-16 (\"Unicode\"), which KIRVA cannot read.\nSave it again as UTF-8, or convert it "
    "with\niconv -f UTF-16 -t UTF-8 zidodi.txt > new.txt";
const std::string kWithBom = "\xEF\xBB\xBF\nCaf\xC3\xA9 cr\xC3\xA8me\n*\r\nOne.\r\n*";

INSTANTIATE_TEST_SUITE_P(
    Files, GetQuoteLoads,
    ::testing::Values(
        LoadCase{"at_the_limit", kLimit, kLocalHeapBytes, 0, 0, {}, LoadStatus::loaded},
        LoadCase{"one_byte_too_many",
                 kTooBig,
                 kLocalHeapBytes,
                 1,
                 0,
                 {{"Not enough memory to load zidodi.txt.\nzidodi.txt exceeds 32767 bytes.", "Memory Error",
                   MB_ICONHAND}},
                 LoadStatus::too_large},
        LoadCase{"missing", std::nullopt, kLocalHeapBytes, 1, 2, {}, LoadStatus::not_opened},
        LoadCase{"empty", "", kLocalHeapBytes, 0, 0, {}, LoadStatus::loaded},
        LoadCase{"nul_in_the_middle", "*one*two\0three*four*"s, kLocalHeapBytes, 0, 0, {}, LoadStatus::loaded},
        LoadCase{"crlf_and_ctrl_z_kept", "*\r\nOne.\r\n*\r\nTwo.\r\n*\x1a", kLocalHeapBytes, 0, 0, {},
                 LoadStatus::loaded},
        LoadCase{"no_memory_for_the_block", "*a*b*c*", 7, 1, 0, {{"Not enough memory.", std::nullopt, MB_ICONHAND}},
                 LoadStatus::no_memory},
        LoadCase{"utf16_le_refused", kUtf16Le, kLocalHeapBytes, 1, 0, {{kUtf16Box, "FILE ERROR", MB_ICONHAND}},
                 LoadStatus::utf16},
        LoadCase{"utf16_be_refused", kUtf16Be, kLocalHeapBytes, 1, 0, {{kUtf16Box, "FILE ERROR", MB_ICONHAND}},
                 LoadStatus::utf16},
        // Twice the bytes of its UTF-8 text: named for what it is, not for its size.
        LoadCase{"utf16_over_the_size_limit_refused", "\xFF\xFE" + std::string(40000, 'a'), kLocalHeapBytes, 1, 0,
                 {{kUtf16Box, "FILE ERROR", MB_ICONHAND}}, LoadStatus::utf16},
        LoadCase{"utf16_mark_alone_refused", "\xFF\xFE", kLocalHeapBytes, 1, 0, {{kUtf16Box, "FILE ERROR", MB_ICONHAND}},
                 LoadStatus::utf16},
        // One byte of it is Windows-1252 text, and so is a mark further in.
        LoadCase{"lone_ff_is_text", "\xFF", kLocalHeapBytes, 0, 0, {}, LoadStatus::loaded},
        LoadCase{"utf16_mark_inside_is_text", "*\xFF\xFE*", kLocalHeapBytes, 0, 0, {}, LoadStatus::loaded},
        LoadCase{"utf8_byte_order_mark_skipped", kWithBom, kLocalHeapBytes, 0, 0, {}, LoadStatus::loaded,
                 kWithBom.substr(3)},
        LoadCase{"utf8_byte_order_mark_alone", "\xEF\xBB\xBF", kLocalHeapBytes, 0, 0, {}, LoadStatus::loaded, ""},
        LoadCase{"utf8_byte_order_mark_inside_kept", "*\xEF\xBB\xBF*", kLocalHeapBytes, 0, 0, {}, LoadStatus::loaded},
        LoadCase{"part_of_a_byte_order_mark_kept", "\xEF\xBB*", kLocalHeapBytes, 0, 0, {}, LoadStatus::loaded}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST_F(GetQuoteLoads, EverythingAfterANulIsInvisible) {
    store_test::write_file(dir_ / "zidodi.txt", "*one*two\0three*four*"s);
    ASSERT_EQ(GetQuote(), 0);
    PickQuote(2);
    EXPECT_STREQ(szText, "two");
    PickQuote(3);
    EXPECT_STREQ(szText, "");
    EXPECT_EQ(StringSearch("four", pEditBuffer), QUOTE_NOT_FOUND);
}

// Past a byte-order mark, quote 0 loses the byte after it, as it loses the
// first byte of any other file, and shows the rest as UTF-8.
TEST_F(GetQuoteLoads, QuoteZeroAfterAByteOrderMark) {
    const struct {
        std::string file;
        std::string quote_0;
    } cases[] = {{kWithBom, "Caf\xC3\xA9 cr\xC3\xA8me\n"}, {"\xEF\xBB\xBFXCaf\xC3\xA9*", "Caf\xC3\xA9"}};
    for (const auto& c : cases) {
        store_test::fresh_store();
        store_test::write_file(dir_ / "zidodi.txt", c.file);
        ASSERT_EQ(GetQuote(), 0);
        PickQuote(0);
        EXPECT_EQ(std::string(szText), c.quote_0);
    }
}

TEST_F(GetQuoteLoads, PicksTheFirstQuote) {
    std::string text = "xQ";
    for (int k = 1; k <= 103; ++k) text += "*Q" + std::to_string(k);
    store_test::write_file(dir_ / "zidodi.txt", text);
    ASSERT_EQ(GetQuote(), 0);
    EXPECT_EQ(szText[0], 'Q');
}

TEST_F(GetQuoteLoads, AFailedReadIsAWarningAndTheTextEndsThere) {
    // A descriptor that cannot be read: the size is known, the read fails.
    store_test::write_file(dir_ / "zidodi.txt", "*one*two*");
    const int quote_file = open("zidodi.txt", O_WRONLY);
    ASSERT_GE(quote_file, 0);
    EXPECT_EQ(load_quote_text(quote_file, "zidodi.txt").status, LoadStatus::short_read);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].owner, kMainWindow);
    EXPECT_EQ(boxes_[0].text, "Error reading zidodi.txt.");
    EXPECT_EQ(boxes_[0].caption, std::nullopt);
    EXPECT_EQ(boxes_[0].type, MB_ICONEXCLAMATION);
    ASSERT_NE(pEditBuffer, nullptr);
    EXPECT_STREQ(pEditBuffer, "");
    // The descriptor was closed by the load.
    EXPECT_EQ(fcntl(quote_file, F_GETFD), -1);
}

TEST_F(GetQuoteLoads, ALongFileNameIsCutToTheMessageBuffer) {
    const std::string name(400, 'n');
    store_test::write_file(dir_ / "big", kTooBig);
    const int quote_file = open("big", O_RDONLY);
    ASSERT_GE(quote_file, 0);
    EXPECT_EQ(load_quote_text(quote_file, name.c_str()).status, LoadStatus::too_large);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "Not enough memory to load " + name.substr(0, sizeof message_text_ - 1 - 26));
}

}  // namespace

namespace {

template <typename T>
bool all_zero(const T& value) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    return std::all_of(bytes, bytes + sizeof value, [](unsigned char b) { return b == 0; });
}

// After a load, a pick and a search have set every global, the reset puts
// them all back, gives the text's block back to the heap, and leaves the
// boxes without an owner but with somewhere to format their text.
TEST_F(GetQuoteLoads, TheResetPutsEveryGlobalBack) {
    store_test::write_file(dir_ / "zidodi.txt", "\n" + std::string(30000, 'a') + " * Wanted *");
    ASSERT_EQ(GetQuote(), 0);
    PickQuote(1);
    ASSERT_EQ(StringSearch("Wanted", pEditBuffer), 1);
    ASSERT_FALSE(all_zero(szText));
    ASSERT_FALSE(all_zero(search_state));
    ASSERT_FALSE(all_zero(FileStatus));
    ASSERT_FALSE(all_zero(OfStruct));

    reset_store();
    EXPECT_TRUE(all_zero(szText));
    EXPECT_EQ(pEditBuffer, nullptr);
    EXPECT_EQ(hEditBuffer, nullptr);
    EXPECT_TRUE(all_zero(OpenName));
    EXPECT_TRUE(all_zero(OfStruct));
    EXPECT_TRUE(all_zero(FileStatus));
    EXPECT_TRUE(all_zero(search_state));
    EXPECT_EQ(load_messages.owner, nullptr);
    EXPECT_NE(load_messages.text, message_text_);
    EXPECT_NE(load_messages.text, nullptr);
    EXPECT_GT(load_messages.size, 0u);
    // The 30000-byte block is free again: nearly the whole heap can be had.
    const HLOCAL whole = LocalAlloc(LMEM_MOVEABLE, kLocalHeapBytes - 64);
    EXPECT_NE(whole, nullptr);
    if (whole) LocalFree(whole);
}

}  // namespace
