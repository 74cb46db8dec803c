// zidodi-quotes import: a collection made from fortune files, in the shape
// the window shows well, with what the format cannot hold changed or left
// out and counted, never silently.
#include "fortune.h"
#include "output.h"
#include "platform/kernel.h"
#include "quote/quote.h"
#include "tool.h"

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct Candidate {
    std::string text;
    QuoteChanges changes;
};

struct Tally {
    long too_long = 0;
    long past_limit = 0;
    QuoteChanges changes;  // of the quotes written
    std::vector<std::string> converted;  // files read as Windows-1252
    std::vector<std::string> ignored;    // strfile indexes given by mistake
    bool empty_999 = false;              // quote 999 left empty
};

bool ends_with(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The whole file, or an error text naming it.
std::string read_whole(const std::string& path, std::string& bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int error = fd < 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : errno;
        if (fd >= 0) close(fd);
        return "cannot read " + path + ": " + std::strerror(error);
    }
    char buf[65536];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) bytes.append(buf, static_cast<std::size_t>(n));
    const int error = errno;
    close(fd);
    return n < 0 ? "cannot read " + path + ": " + std::strerror(error) : "";
}

// Wholly UTF-8: no byte that is not, not even a character cut short.
bool valid_utf8(std::string_view bytes) { return shown_encoding(bytes).first_bad == bytes.size(); }

// The quotes of one fortune file in the collection's terms, in file order.
// Those too long for the window are counted and left out here.
void take_file(std::string bytes, const std::string& name, char delimiter, std::vector<Candidate>& out,
               Tally& tally) {
    if (!valid_utf8(bytes)) {
        bytes = utf8_from_windows_1252(bytes);
        tally.converted.push_back(name);
    } else if (bytes.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0) {
        bytes.erase(0, kByteOrderMark.size());
    }
    for (const std::string& chunk : split_fortune(bytes, delimiter)) {
        Candidate c;
        c.text = collection_quote(chunk, c.changes);
        if (blank_quote(c.text)) continue;
        // Stored as "* " and the text: the space is part of the quote.
        if (static_cast<long>(c.text.size()) + 1 > MAXQUOTE) {
            ++tally.too_long;
            continue;
        }
        out.push_back(std::move(c));
    }
}

// A random order, the same for the same seed on every machine.
void shuffle(std::vector<Candidate>& quotes, unsigned long seed) {
    std::mt19937_64 generator(seed);
    for (std::size_t i = quotes.size(); i > 1; --i) {
        // Drawn without the bias of a plain modulo.
        const std::uint64_t range = i;
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
        std::uint64_t r;
        do r = generator();
        while (r >= limit);
        std::swap(quotes[i - 1], quotes[static_cast<std::size_t>(r % range)]);
    }
}

// The collection: a line break first (quote 0 loses its first byte), "* "
// before each further quote so its first word can be found, a closing '*'.
// Quote 999 stays empty: a search that found it would say none was found.
// Stops at the first quote that would take the file past the limit.
std::string collection_text(const std::vector<Candidate>& quotes, long& taken, Tally& tally) {
    std::string text = "\n";
    taken = 0;
    long number = 0;  // the number the next quote gets
    for (const Candidate& q : quotes) {
        const bool skip = number == QUOTE_NOT_FOUND;
        const std::size_t piece = q.text.size() + (number > 0 ? 2 : 0) + (skip ? 1 : 0);
        if (static_cast<long>(text.size() + piece + 1) > MAXQUOTEFILE) break;
        if (skip) {
            text += '*';
            ++number;
            tally.empty_999 = true;
        }
        if (number > 0) text += "* ";
        text += q.text;
        tally.changes.stars += q.changes.stars;
        tally.changes.controls += q.changes.controls;
        tally.changes.overstrikes += q.changes.overstrikes;
        ++number;
        ++taken;
    }
    tally.past_limit = static_cast<long>(quotes.size()) - taken;
    return text + "*";
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

int fail(const std::string& why) {
    std::fprintf(stderr, "zidodi-quotes import: %s\n", why.c_str());
    return kExitProblem;
}

}  // namespace

int run_import(const ToolOptions& options) {
    const std::string output = options.output.value_or("zidodi.txt");
    if (std::string refusal = refuse_existing(output, options.force); !refusal.empty()) return fail(refusal);
    Tally tally;
    std::vector<Candidate> quotes;
    for (std::size_t i = 1; i < options.args.size(); ++i) {
        const std::string& name = options.args[i];
        if (ends_with(name, ".dat")) {
            tally.ignored.push_back(name);
            continue;
        }
        std::string bytes;
        if (std::string error = read_whole(name, bytes); !error.empty()) return fail(error);
        take_file(std::move(bytes), name, options.delimiter.value_or('%'), quotes, tally);
    }
    if (quotes.empty()) return fail("no quotes to import");
    const unsigned long seed = options.seed ? *options.seed : std::random_device{}();
    if (options.shuffle) shuffle(quotes, seed);
    long taken = 0;
    const std::string text = collection_text(quotes, taken, tally);
    if (std::string error = write_output(output, text, options.force); !error.empty()) return fail(error);

    if (taken < QUOTE_DRAWS)
        std::fprintf(stderr,
                     "zidodi-quotes import: warning: only %ld quotes fit; random draws of %ld to %ld show nothing\n",
                     taken, taken, static_cast<long>(QUOTE_DRAWS) - 1);
    std::string summary = "zidodi-quotes import: " + std::to_string(taken) + " quotes written to " +
                          (is_standard_output(output) ? std::string("standard output") : output) + " (" +
                          std::to_string(text.size()) + " bytes); left out " + std::to_string(tally.too_long) +
                          " over " + std::to_string(MAXQUOTE) + " bytes and " + std::to_string(tally.past_limit) +
                          " past the " + std::to_string(MAXQUOTEFILE) + "-byte limit; " +
                          std::to_string(tally.changes.stars) + " '*' written as '\xE2\x88\x97'; " +
                          std::to_string(tally.changes.controls) + " control characters dropped; " +
                          std::to_string(tally.changes.overstrikes) + " overstrikes resolved";
    if (options.shuffle) summary += "; a random sample, seed " + std::to_string(seed);
    if (tally.empty_999) summary += "; quote 999 left empty, as a search finding it would say none was found";
    if (!tally.converted.empty()) summary += "; read as Windows-1252 and converted: " + joined(tally.converted);
    if (!tally.ignored.empty()) summary += "; ignored (strfile indexes): " + joined(tally.ignored);
    std::fprintf(stderr, "%s\n", summary.c_str());
    return kExitOk;
}
