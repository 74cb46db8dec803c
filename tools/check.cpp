// zidodi-quotes check: what a reader of this collection would miss or see
// garbled, each with its quote number and byte offset.
#include "platform/kernel.h"
#include "quote/quote.h"
#include "tool.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kMaxControlReports = 20;
constexpr int kLastDraw = QUOTE_DRAWS - 1;

bool has_non_ascii(const char* text, long start, long end) {
    for (long i = start; i < end; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) return true;
    }
    return false;
}

bool blank_byte(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A quote of blanks alone draws an empty window, as an empty one does.
bool only_blanks(const char* text, const QuoteSpan& span) {
    for (long i = span.start; i < span.end; ++i)
        if (!blank_byte(text[i])) return false;
    return true;
}

class Report {
public:
    void problem(long quote, long offset, const std::string& what) {
        std::printf("quote %ld, offset %ld: %s\n", quote, offset, what.c_str());
        ++problems_;
    }
    int problems() const { return problems_; }

private:
    int problems_ = 0;
};

// The load refused the file: say where the program's limit falls in it.
int report_too_large(const std::string& name, const LoadResult& load) {
    const long size = load.size;
    long quote = -1;
    OFSTRUCT again{};
    const HFILE fd = OpenFile(load.path.c_str(), &again, OF_READ);
    if (fd >= 0) {
        std::vector<char> head(MAXQUOTEFILE);
        const ssize_t got = read(fd, head.data(), head.size());
        close(fd);
        if (got >= 0) quote = quote_number_at(head.data(), static_cast<long>(got));
    }
    const std::string what = "the file is " + std::to_string(size) + " bytes; the program loads at most " +
                             std::to_string(MAXQUOTEFILE);
    if (quote >= 0) {
        std::printf("quote %ld, offset %ld: %s\n", quote, MAXQUOTEFILE, what.c_str());
    } else {
        std::printf("offset %ld: %s\n", MAXQUOTEFILE, what.c_str());
    }
    std::printf("%s: %ld bytes, too large to load\n", name.c_str(), size);
    return kExitProblem;
}

}  // namespace

int run_check(const ToolOptions& options) {
    const LoadResult load = load_collection(options);
    // The path the load found, so the report says which file it is about.
    const std::string name = load.path.empty() ? collection_name(options) : load.path;
    if (!load.ok()) return load.status == LoadStatus::too_large ? report_too_large(name, load) : kExitProblem;
    Report report;
    if (load.status == LoadStatus::short_read)
        report.problem(0, 0, "the file did not read whole; what did not arrive is never shown");
    const char* text = pEditBuffer;
    const long file_bytes = load.size;
    const long length = quote_text_length(text);
    const std::vector<QuoteSpan> spans = quote_spans(text, length);
    const long last_quote = static_cast<long>(spans.size()) - 1;

    for (long k = 0; k <= last_quote; ++k) {
        if (spans[k].length() > MAXQUOTE)
            report.problem(k, spans[k].start,
                           std::to_string(spans[k].length()) + " bytes, cut to " + std::to_string(MAXQUOTE));
    }

    // The search's not-found value is a quote number too: finding that quote
    // looks to the user like finding nothing.
    if (last_quote >= QUOTE_NOT_FOUND && spans[QUOTE_NOT_FOUND].length() > 0)
        report.problem(QUOTE_NOT_FOUND, spans[QUOTE_NOT_FOUND].start,
                       "a search that finds this quote says no quotes were found (999 means none found)");

    // Quote 0 never shows the file's first byte: harmless when it is a line
    // break, a lost letter otherwise.
    if (length > 0 && text[0] != '*' && !blank_byte(text[0]) && spans[0].length() > 0)
        report.problem(0, 0,
                       std::string("its first byte '") + text[0] +
                           "' is never shown (quote 0 always loses it); begin the file with a line break");

    int draws_with_text = 0;
    for (long k = 0; k < QUOTE_DRAWS && k <= last_quote; ++k) {
        if (spans[k].length() > 0 && !only_blanks(text, spans[k])) {
            ++draws_with_text;
        } else if (spans[k].length() > 0) {
            report.problem(k, spans[k].start, "only blanks; a random draw of " + std::to_string(k) + " shows nothing");
        } else if (k == 0 && length > 0 && text[0] != '*') {
            report.problem(0, 0, "empty once its first byte is dropped; a random draw of 0 shows nothing");
        } else {
            report.problem(k, spans[k].start, "empty; a random draw of " + std::to_string(k) + " shows nothing");
        }
    }
    if (last_quote + 1 < QUOTE_DRAWS) {
        report.problem(last_quote + 1, length,
                       "quotes " + std::to_string(last_quote + 1) + " to " + std::to_string(kLastDraw) +
                           " do not exist (" + std::to_string(last_quote) + " '*' marks; quote " +
                           std::to_string(kLastDraw) + " needs at least " + std::to_string(kLastDraw) +
                           "); random draws of them show nothing");
    }

    // A key word is only found at the start of a token, and "*Word" is one
    // token: such a quote's first word cannot be found by F3.
    long glued = 0;
    for (long k = 1; k <= last_quote; ++k)
        glued += spans[k].length() > 0 && !blank_byte(text[spans[k].start]);
    if (glued > 0)
        std::printf("note: %ld quotes begin right after their '*', so F3 cannot find their first word; "
                    "put a space or a line break after each '*'\n",
                    glued);

    if (length < file_bytes) {
        bool hides = false;
        for (long i = length + 1; i < file_bytes; ++i) hides = hides || text[i] != '\0';
        if (hides)
            report.problem(last_quote, length,
                           "NUL byte; the " + std::to_string(file_bytes - length - 1) + " bytes after it are never shown");
    }

    int controls = 0;
    for (long i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool allowed = c == '\t' || c == '\n' || c == '\r' || (c == 0x1A && i == file_bytes - 1);
        if ((c < 0x20 || c == 0x7F) && !allowed) {
            if (++controls <= kMaxControlReports) {
                char what[64];
                std::snprintf(what, sizeof what, "control byte 0x%02X", c);
                report.problem(quote_number_at(text, i), i, what);
            }
        }
    }
    if (controls > kMaxControlReports)
        std::printf("... and %d more control bytes\n", controls - kMaxControlReports);

    // The window shows each quote as UTF-8 when it is valid UTF-8, else as
    // Windows-1252 (shown_encoding, the rule the window follows); szText
    // keeps at most MAXQUOTE bytes of it.
    long legacy = 0, legacy_quote = -1, legacy_offset = -1, utf8_quotes = 0;
    for (long k = 0; k <= last_quote; ++k) {
        const long end = spans[k].start + std::min(spans[k].length(), MAXQUOTE);
        const ShownEncoding shown =
            shown_encoding(std::string_view(text + spans[k].start, static_cast<std::size_t>(end - spans[k].start)));
        if (!shown.utf8) {
            if (legacy++ == 0) {
                legacy_quote = k;
                legacy_offset = spans[k].start + static_cast<long>(shown.first_bad);
            }
        } else if (has_non_ascii(text, spans[k].start, end)) {
            ++utf8_quotes;
        }
    }
    if (legacy == 0) {
        std::printf("encoding: shown as UTF-8\n");
    } else if (utf8_quotes == 0) {
        std::printf("encoding: shown as Windows-1252 (not UTF-8 from quote %ld, offset %ld)\n", legacy_quote,
                    legacy_offset);
    } else {
        report.problem(legacy_quote, legacy_offset,
                       "not UTF-8, so " + std::to_string(legacy) + " quotes are shown as Windows-1252 while " +
                           std::to_string(utf8_quotes) + " others are shown as UTF-8");
    }

    long quotes = 0;
    for (const QuoteSpan& quote : spans) quotes += quote.length() > 0;
    std::printf("%s: %ld quotes, %ld bytes, %d of %d random draws give text\n", name.c_str(), quotes, file_bytes,
                draws_with_text, QUOTE_DRAWS);
    return report.problems() == 0 ? kExitOk : kExitProblem;
}
