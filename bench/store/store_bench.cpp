// The store on a full 32767-byte collection, each case beside its floor:
// a read of the same file, and a memchr scan for '*' over the same bytes.
#include "platform/kernel.h"
#include "quote/quote.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

constexpr size_t kBytes = 32767;

// Quotes of ordinary prose, each on its own lines, padded to exactly kBytes.
std::string make_collection() {
    const char* lines[] = {
        "The best time to plant a tree was twenty years ago; the second best time is now.",
        "A journey of a thousand miles begins with a single step.",
        "Fall seven times and stand up eight.",
        "The river that flows slowly still reaches the sea, and the patient keep the road.",
    };
    std::string text = "\r\nA first line.\r\n*";
    for (int i = 0; text.size() < kBytes - 200; ++i) text += "\r\n" + std::string(lines[i % 4]) + "\r\n*";
    text += "\r\n";
    text.append(kBytes - 1 - text.size(), '-');
    text += "*";
    return text;
}

struct Collection {
    std::string text = make_collection();
    std::string path;
    short last_quote = 0;
    Collection() {
        char pattern[] = "/tmp/zidodi-bench-XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::abort();
        close(fd);
        path = pattern;
        for (const char c : text) last_quote = static_cast<short>(last_quote + (c == '*'));
        last_quote = static_cast<short>(last_quote - 1);  // the one the final '*' closes
        set_message_box_presenter([](const MessageBoxRequest&) { return IDOK; });
        load();
    }
    // Loads the file as the text every case works on; a bench of a text
    // that did not load would time nothing.
    void load() const {
        const HFILE quote_file = OpenFile(path.c_str(), &OfStruct, OF_READ);
        if (quote_file < 0 || load_quote_text(quote_file, "zidodi.txt").status != LoadStatus::loaded) std::abort();
    }
    ~Collection() { unlink(path.c_str()); }
};

Collection& collection() {
    static Collection c;
    return c;
}

void BM_Load(benchmark::State& state) {
    Collection& c = collection();
    // The local heap holds one full text at a time.
    LocalFree(hEditBuffer);
    for (auto _ : state) {
        OFSTRUCT of{};
        const HFILE quote_file = OpenFile(c.path.c_str(), &of, OF_READ);
        if (load_quote_text(quote_file, "zidodi.txt").status != LoadStatus::loaded) {
            state.SkipWithError("the load failed");
            break;
        }
        benchmark::DoNotOptimize(pEditBuffer[kBytes - 1]);
        LocalFree(hEditBuffer);
    }
    // Leave a loaded text for the cases after this one.
    c.load();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

void BM_ReadFloor(benchmark::State& state) {
    Collection& c = collection();
    static char buffer[kBytes + 1];
    for (auto _ : state) {
        const int fd = open(c.path.c_str(), O_RDONLY);
        benchmark::DoNotOptimize(read(fd, buffer, kBytes));
        close(fd);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

void BM_MemchrFloor(benchmark::State& state) {
    const std::string& text = collection().text;
    for (auto _ : state) {
        int stars = 0;
        const char* p = text.data();
        const char* end = p + text.size();
        while ((p = static_cast<const char*>(std::memchr(p, '*', static_cast<size_t>(end - p))))) {
            ++stars;
            ++p;
        }
        benchmark::DoNotOptimize(stars);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

void BM_PickLast(benchmark::State& state) {
    const short last = collection().last_quote;
    for (auto _ : state) {
        PickQuote(last);
        benchmark::DoNotOptimize(szText[0]);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

void BM_PickRandom(benchmark::State& state) {
    collection();
    for (auto _ : state) {
        PickQuote(QUOTE_RANDOM);
        benchmark::DoNotOptimize(szText[0]);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

// Repeats a common word until the search runs out: one whole find-next pass.
void BM_FindNextPass(benchmark::State& state) {
    collection();
    int found = 0;
    for (auto _ : state) {
        search_state = {};
        found = 0;
        while (StringSearch("the", pEditBuffer) != QUOTE_NOT_FOUND) ++found;
    }
    state.counters["quotes_found"] = found;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

void BM_NoMatch(benchmark::State& state) {
    collection();
    for (auto _ : state) {
        search_state = {};
        benchmark::DoNotOptimize(StringSearch("zebra", pEditBuffer));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

BENCHMARK(BM_Load);
BENCHMARK(BM_ReadFloor);
BENCHMARK(BM_MemchrFloor);
BENCHMARK(BM_PickLast);
BENCHMARK(BM_PickRandom);
BENCHMARK(BM_FindNextPass);
BENCHMARK(BM_NoMatch);

}  // namespace

BENCHMARK_MAIN();
