/*
 * Feeds one collection at a time to the quote store and holds its answers against the model,
 * aborting at the first difference. load comes first: it rewrites the in-memory file, empties the
 * store, sets the fake clock and leaves the text in pEditBuffer, which the later checks rely on,
 * so they expect load to have returned true. The store keeps its state in globals, so picks, draws
 * and searches act on whatever the last load left.
 */
#include "store_harness.h"

#include "lib/clock.h"
#include "lib/routines.h"
#include "platform/kernel.h"
#include "quote/quote.h"
#include "store_support/fresh_store.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace fuzz {
namespace {

// Boxes raised since the last fresh_store; load counts them to tell a refusal from a quiet load.
std::vector<MessageBoxRequest> boxes;
std::uint32_t clock_second = 0;

// One in-memory file for the whole run; the load takes and closes a copy
// of its descriptor each time.
int collection_file() {
    // The initializer runs on the first call only, so the box presenter and clock are in place
    // before the first load and stay for the whole run.
    static const int fd = [] {
        set_message_box_presenter([](const MessageBoxRequest& box) {
            boxes.push_back(box);
            return IDOK;
        });
        set_shuffle_clock([] { return static_cast<std::time_t>(clock_second); });
        const int made = memfd_create("zidodi.txt", MFD_CLOEXEC);
        if (made < 0) fail("memfd_create");
        return made;
    }();
    return fd;
}

void fresh_store() {
    store_support::fresh_store();
    boxes.clear();
}

}  // namespace

void fail(const char* what, long detail) {
    std::fprintf(stderr, "store fuzz: %s (%ld)\n", what, detail);
    std::abort();
}

void check(bool ok, const char* what, long detail) {
    if (!ok) fail(what, detail);
}

std::uint32_t take(const std::uint8_t* data, size_t size, size_t& at, int n) {
    std::uint32_t v = 0;
    // at moves on by n even past the end, so a caller must clamp it before using it as an offset.
    // Bytes 01 02 with n = 4 give 0x0201 = 513 and leave at = 4 with size 2.
    for (int k = 0; k < n; ++k, ++at)
        if (at < size) v |= static_cast<std::uint32_t>(data[at]) << (8 * k);
    return v;
}

bool load(const std::string& file, std::uint32_t second) {
    const int fd = collection_file();
    // Cutting to zero first keeps the tail of a longer earlier input out of a shorter one.
    if (ftruncate(fd, 0) != 0 || pwrite(fd, file.data(), file.size(), 0) != static_cast<ssize_t>(file.size()))
        fail("writing the in-memory file");
    // A dup shares its file offset with the original, so the previous load's reading moved this
    // one too.
    lseek(fd, 0, SEEK_SET);
    fresh_store();
    clock_second = second;
    const LoadResult loaded = load_quote_text(dup(fd), "zidodi.txt");
    // A UTF-16 file is told by its mark, whatever its size.
    if (utf16_file(file)) {
        check(loaded.status == LoadStatus::utf16 && pEditBuffer == nullptr, "a UTF-16 file loaded");
        check(boxes.size() == 1 && boxes[0].caption == std::string("FILE ERROR") && boxes[0].type == MB_ICONHAND &&
                  boxes[0].text.rfind("zidodi.txt is saved as UTF-16", 0) == 0,
              "a UTF-16 file was refused without its box");
        return false;
    }
    if (file.size() > static_cast<size_t>(MAXQUOTEFILE)) {
        check(loaded.status == LoadStatus::too_large && loaded.size == static_cast<long>(file.size()),
              "a file over the limit loaded", static_cast<long>(file.size()));
        check(boxes.size() == 1 && boxes[0].caption == std::string("Memory Error") &&
                  boxes[0].text == "Not enough memory to load zidodi.txt.\nzidodi.txt exceeds 32767 bytes." &&
                  boxes[0].type == MB_ICONHAND,
              "the refusal box is not the one the program shows");
        return false;
    }
    check(loaded.status == LoadStatus::loaded && loaded.size == static_cast<long>(file.size()),
          "a loadable file was refused", static_cast<long>(file.size()));
    check(boxes.empty(), "a whole read warned", static_cast<long>(boxes.size()));
    check(pEditBuffer != nullptr, "no text after a load");
    const std::string text = loaded_from(file);
    check(loaded.skipped == static_cast<long>(file.size() - text.size()), "a byte-order mark was not skipped");
    // Everything from the text's end through index file.size() must be zero. A 10-byte file with a
    // 3-byte mark leaves 7 bytes of text and four NULs, at 7 to 10.
    check(std::memcmp(pEditBuffer, text.data(), text.size()) == 0 &&
              std::string(pEditBuffer + text.size(), file.size() + 1 - text.size()) ==
                  std::string(file.size() + 1 - text.size(), '\0'),
          "the text is not the file's bytes");
    return true;
}

void pick_and_compare(const Model& model, long num) {
    PickQuote(static_cast<short>(num));
    // Must come before szText is read as a string, which would run past the array without a NUL.
    check(std::memchr(szText, '\0', sizeof szText) != nullptr, "szText not terminated", num);
    if (std::string(szText) != model.quote(num)) fail("PickQuote gave the wrong quote", num);
}

void draw_and_compare(const Model& model) {
    // Uses the same second the fake clock gives the store, so the draw is predictable.
    const long num = random_number(clock_second);
    PickQuote(QUOTE_RANDOM);
    if (std::string(szText) != model.quote(num)) fail("a random draw gave another quote than the draw's", num);
}

long search_and_compare(ModelSearch& expected, const Model& model, const std::string& word) {
    // Both searches carry their position from call to call, so each word must go to both, in the
    // same order.
    const long want = expected.find(word, model.text);
    // The key word in a block of exactly its own size, so reading past it shows.
    std::vector<char> block(word.begin(), word.end());
    block.push_back('\0');
    const short got = StringSearch(block.data(), pEditBuffer);
    if (got != (want == kNone ? QUOTE_NOT_FOUND : want)) fail("StringSearch disagrees with the model", got);
    return want;
}

void spans_and_compare(const Model& model) {
    const std::vector<QuoteSpan> spans = quote_spans(pEditBuffer, quote_text_length(pEditBuffer));
    check(spans.size() == model.stars.size() + 1, "quote_spans does not give one quote per '*'",
          static_cast<long>(spans.size()));
    for (size_t k = 0; k < spans.size(); ++k) {
        const QuoteSpan& q = spans[k];
        // Checked before the substr below, where a negative length would turn into a huge one.
        check(q.start <= q.end && q.end <= static_cast<long>(model.text.size()), "a quote outside the text",
              static_cast<long>(k));
        const std::string cut =
            model.text.substr(static_cast<size_t>(q.start), static_cast<size_t>(q.length())).substr(0, kQuoteBytes);
        if (cut != model.quote(static_cast<long>(k))) fail("quote_spans disagrees with the model", static_cast<long>(k));
    }
}

void check_text_unchanged(const std::string& file) {
    // Taken from the file's bytes, so changes after an embedded NUL show too.
    const std::string text = loaded_from(file);
    check(std::memcmp(pEditBuffer, text.data(), text.size()) == 0, "picks or searches changed the text");
}

}  // namespace fuzz
