// Fuzzes the quote store: the bytes of a collection loaded through the
// store's own load, every quote picked by number, and a run of key-word
// searches, each result held against a plain model of what it must be.
//
// Input: byte 0 picks how many key words follow (0 to 8) and byte 1 the
// clock second for the random draw; each key word is a length byte and that
// many bytes; everything after the key words is the collection file.
#include "lib/routines.h"
#include "platform/kernel.h"
#include "quote/quote.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kQuoteBytes = sizeof szText - 1;
constexpr size_t kWordBytes = 63;

[[noreturn]] void fail(const char* what, long detail = 0) {
    std::fprintf(stderr, "store fuzz: %s (%ld)\n", what, detail);
    std::abort();
}

void check(bool ok, const char* what, long detail = 0) {
    if (!ok) fail(what, detail);
}

struct Input {
    std::vector<std::string> words;
    std::time_t second = 0;
    std::string file;
};

Input split(const uint8_t* data, size_t size) {
    Input in;
    size_t at = 0;
    const size_t words = size > 0 ? data[at++] % 9 : 0;
    if (at < size) in.second = data[at++];
    for (size_t k = 0; k < words && at < size; ++k) {
        const size_t asked = data[at++];
        const size_t length = std::min(asked, size - at);
        in.words.emplace_back(reinterpret_cast<const char*>(data + at), length);
        at += length;
    }
    in.file.assign(reinterpret_cast<const char*>(data + at), size - at);
    return in;
}

// The collection as a real file, so the load does its own size query and read.
int file_holding(const std::string& bytes) {
    const int fd = memfd_create("zidodi.txt", MFD_CLOEXEC);
    if (fd < 0) fail("memfd_create");
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) fail("write");
    lseek(fd, 0, SEEK_SET);
    return fd;
}

// The quote text as the store sees it: up to the first NUL.
struct Model {
    std::string text;
    std::vector<size_t> stars;  // positions of every '*'

    explicit Model(const std::string& loaded) : text(loaded.substr(0, loaded.find('\0'))) {
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == '*') stars.push_back(i);
    }

    // Quote num as szText must hold it: quote 0 without its first byte, any
    // other the bytes after the num-th '*' up to the next, cut to 399 bytes.
    std::string quote(long num) const {
        std::string q;
        if (num == 0) {
            if (!text.empty() && text[0] != '*') {
                const size_t end = stars.empty() ? text.size() : stars[0];
                q = text.substr(1, end - 1);
            }
        } else if (num > 0 && static_cast<size_t>(num) <= stars.size()) {
            const size_t start = stars[num - 1] + 1;
            const size_t end = static_cast<size_t>(num) < stars.size() ? stars[num] : text.size();
            q = text.substr(start, end - start);
        }
        return q.substr(0, kQuoteBytes);
    }
};

// The find-next search written plainly over the model's text. It tells a
// match in quote 999 from no match (kNone), which the store cannot: both
// come back as QUOTE_NOT_FOUND.
constexpr long kNone = -1;

struct ModelSearch {
    std::string test;
    long counter = 0;
    long asterisk = 0;

    static bool space(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }
    static bool punct(unsigned char c) {
        return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
    }
    static unsigned char fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

    long find(const std::string& given, const std::string& text) {
        std::string word = given.substr(0, given.find('\0')).substr(0, kWordBytes);
        if (word != test) {
            counter = 0;
            asterisk = 0;
            test = word;
        }
        const long n = static_cast<long>(text.size());
        const long len = static_cast<long>(word.size());
        const long count = n - len;
        auto at = [&](long i) -> unsigned char { return i < n ? static_cast<unsigned char>(text[i]) : 0; };
        while (counter <= count) {
            while (space(at(counter))) ++counter;
            bool match = false;
            if (counter <= count) {
                match = true;
                for (long i = 0; i < len && match; ++i)
                    match = fold(at(counter + i)) == fold(static_cast<unsigned char>(word[i]));
                const unsigned char ch = at(counter + len);
                match = match && (space(ch) || punct(ch) || ch == 0);
            }
            if (match) {
                while (at(counter) != '*' && at(counter) != 0) ++counter;
                return asterisk;
            }
            while (counter <= count && !space(at(counter))) {
                if (at(counter) == '*') ++asterisk;
                ++counter;
            }
        }
        return kNone;
    }
};

void fresh_store() {
    if (hEditBuffer) LocalFree(hEditBuffer);
    hEditBuffer = nullptr;
    pEditBuffer = nullptr;
    std::memset(szText, 0, sizeof szText);
    search_state = {};
    OfStruct = OFSTRUCT{};
    FileStatus = {};
}

std::vector<MessageBoxRequest> boxes;
std::time_t clock_second = 0;

void pick_and_compare(const Model& model, long num) {
    PickQuote(static_cast<short>(num));
    check(std::memchr(szText, '\0', sizeof szText) != nullptr, "szText not terminated", num);
    if (std::string(szText) != model.quote(num)) fail("PickQuote gave the wrong quote", num);
}

// A key word in a block of exactly its own size, so reading past it shows.
short search_for(const std::string& word) {
    std::vector<char> block(word.begin(), word.end());
    block.push_back('\0');
    return StringSearch(block.data(), pEditBuffer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        set_message_box_presenter([](const MessageBoxRequest& box) {
            boxes.push_back(box);
            return IDOK;
        });
        set_shuffle_clock([] { return clock_second; });
        return true;
    }();
    (void)ready;

    const Input in = split(data, size);
    fresh_store();
    boxes.clear();
    clock_second = in.second;

    hWndMain = nullptr;
    const short loaded = load_quote_text(file_holding(in.file), "zidodi.txt");
    if (in.file.size() > static_cast<size_t>(MAXQUOTEFILE)) {
        check(loaded == 1, "a file over the limit loaded", static_cast<long>(in.file.size()));
        check(boxes.size() == 1 && boxes[0].caption == std::string("Memory Error") &&
                  boxes[0].text == "Not enough memory to load zidodi.txt.\nzidodi.txt exceeds 32767 bytes." &&
                  boxes[0].type == MB_ICONHAND,
              "the refusal box is not the one the program shows");
        return 0;
    }
    check(loaded == 0, "a loadable file was refused", static_cast<long>(in.file.size()));
    check(boxes.empty(), "a whole read warned", static_cast<long>(boxes.size()));
    check(pEditBuffer != nullptr, "no text after a load");
    check(std::memcmp(pEditBuffer, in.file.data(), in.file.size()) == 0 && pEditBuffer[in.file.size()] == '\0',
          "the text is not the file's bytes");

    const Model model(in.file);
    const long stars = static_cast<long>(model.stars.size());
    for (long num = 0; num <= stars + 2; ++num) pick_and_compare(model, num);
    for (long num : {-2L, -32768L, 32767L}) pick_and_compare(model, num);

    PickQuote(QUOTE_RANDOM);
    bool drawable = false;
    for (long k = 0; k <= 102 && !drawable; ++k) drawable = std::string(szText) == model.quote(k);
    check(drawable, "a random draw gave something no draw of 0 to 102 gives");

    // The words in the order given, then each one again until it runs dry.
    ModelSearch expected;
    // Returns the model's answer, so that "none" and "quote 999" stay apart.
    const auto search_both = [&](const std::string& word) {
        const long want = expected.find(word, model.text);
        const short got = search_for(word);
        if (got != (want == kNone ? QUOTE_NOT_FOUND : want)) fail("StringSearch disagrees with the model", got);
        check(got == QUOTE_NOT_FOUND || (got >= 0 && got <= stars), "a search result outside the text", got);
        return want;
    };
    for (const std::string& word : in.words) search_both(word);
    for (const std::string& word : in.words) {
        // A word that can match the '*' a found quote leaves the position on
        // (empty, or beginning with '*') finds that quote again; any other
        // word reports each quote at most once per pass, in rising order.
        const std::string cut = word.substr(0, word.find('\0')).substr(0, kWordBytes);
        const bool ordinary = !cut.empty() && cut[0] != '*';
        long previous = -1;
        bool dry = false;
        for (long round = 0; round <= stars + 2 && !dry; ++round) {
            const long got = search_both(word);
            dry = got == kNone;
            if (!dry && ordinary && previous >= 0) check(got > previous, "a find-next pass went back", got);
            if (!dry) previous = got;
        }
        if (dry) check(search_both(word) == kNone, "a search that ran dry found something again");
    }

    check(std::memcmp(pEditBuffer, in.file.data(), in.file.size()) == 0, "picks or searches changed the text");
    return 0;
}
