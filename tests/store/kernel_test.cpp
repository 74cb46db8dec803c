// The local heap and the message-box front.
#include "store_fixture.h"

#include <cstdio>
#include <string>

namespace {

// Checks three services: a local heap with a fixed budget of bytes, message boxes sent to a
// replaceable presenter or else to standard error, and conversion between Windows-1252 and UTF-8.
// Heap and presenter outlive a single test, so each test frees its blocks or puts the previous
// presenter back. The heap test also needs the whole budget free when it starts.
TEST(LocalHeap, GivesZeroFilledBlocksThatShareItsBytes) {
    HLOCAL block = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, kLocalHeapBytes - 100);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, 101), nullptr) << "only 100 bytes are left";
    // Exactly the remainder fits: the refused request used nothing up, and blocks cost no extra
    // bytes.
    HLOCAL last = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, 100);
    ASSERT_NE(last, nullptr);
    char* bytes = LocalLock(last);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(bytes, 100), std::string(100, '\0'));
    EXPECT_EQ(LocalLock(last), bytes);  // the block never moves
    EXPECT_EQ(LocalUnlock(last), TRUE);  // still locked once
    // FALSE here means the lock count has reached zero, not that the call failed.
    EXPECT_EQ(LocalUnlock(last), FALSE);
    EXPECT_EQ(LocalFree(last), nullptr);
    EXPECT_EQ(LocalFree(block), nullptr);
    HLOCAL whole = LocalAlloc(LMEM_MOVEABLE, kLocalHeapBytes);
    EXPECT_NE(whole, nullptr) << "freed blocks give their bytes back";
    EXPECT_EQ(LocalFree(whole), nullptr);
}

TEST(MessageBoxFront, WithoutAPresenterPrintsCaptionAndText) {
    const MessageBoxPresenter previous = set_message_box_presenter(nullptr);
    struct Case {
        const char* caption;
        // A null caption prints as "Error", while an empty one stays empty and leaves only the
        // colon.
        const char* line;
    } cases[] = {{"Memory Error", "Memory Error: two\nlines\n"}, {nullptr, "Error: two\nlines\n"}, {"", ": two\nlines\n"}};
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(MessageBox(nullptr, "two\nlines", c.caption, MB_ICONHAND), IDOK);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
    }
    set_message_box_presenter(previous);
}

TEST(MessageBoxFront, HandsTheBoxToThePresenterAsAskedFor) {
    std::vector<MessageBoxRequest> seen;
    const MessageBoxPresenter previous = set_message_box_presenter([&](const MessageBoxRequest& r) {
        seen.push_back(r);
        // Differs from the IDOK given without a presenter, which shows that the answer is passed
        // through.
        return IDCANCEL;
    });
    const HWND owner = reinterpret_cast<HWND>(0x77);
    EXPECT_EQ(MessageBox(owner, "text", nullptr, MB_ICONEXCLAMATION), IDCANCEL);
    EXPECT_EQ(MessageBox(nullptr, "other", "", MB_ICONASTERISK), IDCANCEL);
    // Put back before the ASSERT below, which would leave the test early, and before seen, which
    // the lambda holds by reference, goes away.
    set_message_box_presenter(previous);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].owner, owner);
    EXPECT_EQ(seen[0].text, "text");
    EXPECT_EQ(seen[0].caption, std::nullopt);  // no caption is not an empty one
    EXPECT_EQ(seen[0].type, MB_ICONEXCLAMATION);
    EXPECT_EQ(seen[1].caption, std::optional<std::string>(""));
}

// Every byte comes back from the text Windows-1252 shows it as; text it
// cannot show has no bytes.
TEST(Windows1252, EveryByteComesBackFromItsText) {
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        EXPECT_EQ(windows_1252_from_utf8(utf8_from_windows_1252(byte)), byte) << b;
    }
    // The euro sign, U+20AC, is the single byte 0x80, so code points cannot simply be cut to a
    // byte.
    EXPECT_EQ(windows_1252_from_utf8("caf\u00e9 \u20ac\u0178"), std::string("caf\xe9 \x80\x9f"));
    for (const std::string text : {"\u010d", "\u732b", "\U0001f600", "a\u0100", "caf\xe9", "\xc3"})
        EXPECT_EQ(windows_1252_from_utf8(text), std::nullopt) << text;
}

}  // namespace
