// zidodi-quotes check: what a reader of this collection would miss or see
// garbled, each with its quote number and byte offset. Each check looks at
// the loaded collection and returns its findings; they are printed at the
// end, in the order of the table.
#include "platform/kernel.h"
#include "quote/quote.h"
#include "output.h"
#include "tool.h"
#include "window_fit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kMaxControlReports = 20;
constexpr long kLastDraw = QUOTE_DRAWS - 1;

// The collection as loaded, and how the store cuts it.
struct Collection {
    const char* text;
    long length;      // what the store reads: up to the first NUL
    long file_bytes;  // the file's size, less a byte-order mark the load skipped
    LoadStatus load;
    long skipped;  // a byte-order mark before the text: offsets in the file count it
    std::vector<QuoteSpan> quotes;
    long last_quote() const { return static_cast<long>(quotes.size()) - 1; }
};

// One line of the report. A problem makes the check fail; a line without a
// quote (quote < 0) is printed as it stands.
struct Finding {
    long quote;
    long offset;
    std::string what;
    bool problem = true;
};
using Findings = std::vector<Finding>;

Finding note(const std::string& line) { return {-1, -1, line, false}; }

bool blank_byte(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A quote of blanks alone draws an empty window, as an empty one does.
bool only_blanks(const char* text, const QuoteSpan& span) {
    for (long i = span.start; i < span.end; ++i)
        if (!blank_byte(text[i])) return false;
    return true;
}

bool has_non_ascii(const char* text, long start, long end) {
    for (long i = start; i < end; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) return true;
    }
    return false;
}

// A byte the report must show that may not be text on its own: printable
// ASCII as it stands, any other as \xNN, so the report is always UTF-8.
std::string shown_byte(unsigned char b) { return escaped_text(std::string(1, static_cast<char>(b))); }

// Bytes of a quote as the window shows them (UTF-8, or Windows-1252 made
// UTF-8), control bytes escaped.
std::string shown_text(std::string_view bytes) {
    return escaped_text(utf8_as_shown(bytes));
}

bool draw_shows_text(const Collection& c, long k) {
    return k <= c.last_quote() && c.quotes[k].length() > 0 && !only_blanks(c.text, c.quotes[k]);
}

Findings read_whole(const Collection& c) {
    if (c.load != LoadStatus::short_read) return {};
    return {{0, 0, "the file did not read whole; what did not arrive is never shown"}};
}

Findings long_quotes(const Collection& c) {
    Findings found;
    for (long k = 0; k <= c.last_quote(); ++k) {
        const QuoteSpan& q = c.quotes[k];
        if (q.length() > MAXQUOTE)
            found.push_back({k, q.start, std::to_string(q.length()) + " bytes, cut to " + std::to_string(MAXQUOTE)});
    }
    return found;
}

// The search's not-found value is a quote number too: finding that quote
// looks to the user like finding nothing.
Findings quote_not_found(const Collection& c) {
    if (c.last_quote() < QUOTE_NOT_FOUND || c.quotes[QUOTE_NOT_FOUND].length() == 0) return {};
    return {{QUOTE_NOT_FOUND, c.quotes[QUOTE_NOT_FOUND].start,
             "a search that finds this quote says no quotes were found (999 means none found)"}};
}

// A UTF-8 byte-order mark: the program skips it, but other programs that
// read the file as bytes show it or count it.
Findings byte_order_mark(const Collection& c) {
    if (c.skipped == 0) return {};
    // At the file's first byte, before the text's offset 0.
    return {{0, -c.skipped,
             "the file begins with a UTF-8 byte-order mark, which the program skips (quote 0 loses the byte after "
             "it); save the file without the mark for other programs",
             false}};
}

// Quote 0 never shows the text's first byte: harmless when it is a line
// break, a lost letter otherwise.
Findings quote_zero_letter(const Collection& c) {
    if (c.length == 0 || c.text[0] == '*' || blank_byte(c.text[0]) || c.quotes[0].length() == 0) return {};
    return {{0, 0,
             "its first byte '" + shown_byte(static_cast<unsigned char>(c.text[0])) +
                 "' is never shown (quote 0 always loses it); begin the file with a line break"}};
}

Findings empty_draws(const Collection& c) {
    Findings found;
    for (long k = 0; k <= kLastDraw && k <= c.last_quote(); ++k) {
        const QuoteSpan& q = c.quotes[k];
        const std::string draw = std::to_string(k);
        if (draw_shows_text(c, k)) continue;
        if (q.length() > 0) {
            found.push_back({k, q.start, "only blanks; a random draw of " + draw + " shows nothing"});
        } else if (k == 0 && c.length > 0 && c.text[0] != '*') {
            found.push_back({0, 0, "empty once its first byte is dropped; a random draw of 0 shows nothing"});
        } else {
            found.push_back({k, q.start, "empty; a random draw of " + draw + " shows nothing"});
        }
    }
    const long first_missing = c.last_quote() + 1;
    if (first_missing <= kLastDraw) {
        const std::string last = std::to_string(kLastDraw);
        found.push_back({first_missing, c.length,
                         "quotes " + std::to_string(first_missing) + " to " + last + " do not exist (" +
                             counted(c.last_quote(), "'*' mark", "'*' marks") + "; quote " + last + " needs at least " + last +
                             "); random draws of them show nothing"});
    }
    return found;
}

// A key word is only found at the start of a token, and "*Word" is one
// token: such a quote's first word cannot be found by F3.
Findings glued_first_words(const Collection& c) {
    long glued = 0;
    for (long k = 1; k <= c.last_quote(); ++k)
        glued += c.quotes[k].length() > 0 && !blank_byte(c.text[c.quotes[k].start]);
    if (glued == 0) return {};
    return {note("note: " + std::to_string(glued) +
                 " quotes begin right after their '*', so F3 cannot find their first word; "
                 "put a space or a line break after each '*'")};
}

Findings hidden_by_nul(const Collection& c) {
    if (c.length >= c.file_bytes) return {};
    for (long i = c.length + 1; i < c.file_bytes; ++i) {
        if (c.text[i] != '\0')
            return {{c.last_quote(), c.length,
                     "NUL byte; the " + std::to_string(c.file_bytes - c.length - 1) + " bytes after it are never shown"}};
    }
    return {};
}

Findings control_bytes(const Collection& c) {
    Findings found;
    int controls = 0;
    for (long i = 0; i < c.length; ++i) {
        const auto b = static_cast<unsigned char>(c.text[i]);
        const bool allowed = b == '\t' || b == '\n' || b == '\r' || (b == 0x1A && i == c.file_bytes - 1);
        if ((b < 0x20 || b == 0x7F) && !allowed && ++controls <= kMaxControlReports) {
            char what[64];
            std::snprintf(what, sizeof what, "control byte 0x%02X", b);
            found.push_back({quote_number_at(c.text, i), i, what});
        }
    }
    if (controls > kMaxControlReports)
        found.push_back(note("... and " + std::to_string(controls - kMaxControlReports) + " more control bytes"));
    return found;
}

// The window shows each quote as UTF-8 when it is valid UTF-8, else as
// Windows-1252 (shown_encoding, the rule the window follows); szText keeps
// at most MAXQUOTE bytes of it.
Findings encoding(const Collection& c) {
    long legacy = 0, legacy_quote = -1, legacy_offset = -1, utf8_quotes = 0;
    for (long k = 0; k <= c.last_quote(); ++k) {
        const QuoteSpan& q = c.quotes[k];
        const long end = q.start + std::min(q.length(), MAXQUOTE);
        const ShownEncoding shown =
            shown_encoding(std::string_view(c.text + q.start, static_cast<std::size_t>(end - q.start)));
        if (!shown.utf8) {
            if (legacy++ == 0) {
                legacy_quote = k;
                legacy_offset = q.start + static_cast<long>(shown.first_bad);
            }
        } else if (has_non_ascii(c.text, q.start, end)) {
            ++utf8_quotes;
        }
    }
    if (legacy == 0) return {note("encoding: shown as UTF-8")};
    if (utf8_quotes == 0)
        return {note("encoding: shown as Windows-1252 (not UTF-8 from quote " + std::to_string(legacy_quote) +
                     ", offset " + std::to_string(legacy_offset) + ")")};
    return {{legacy_quote, legacy_offset,
             "not UTF-8, so " + counted(legacy, "quote is", "quotes are") + " shown as Windows-1252 while " +
                 counted(utf8_quotes, "other is", "others are") + " shown as UTF-8"}};
}

// A warning about how the window shows a quote, set apart by its label as
// the encoding line is: it depends on the fonts of this machine.
Finding window_warning(const Collection& c, long quote, long offset, const std::string& what) {
    return note("window: quote " + std::to_string(quote) + ", offset " + std::to_string(offset + c.skipped) + ": " +
                what);
}

// Each quote laid out as the window lays it out: one whose last line ends
// below the client area is cut off there; a word wider than a line runs
// past the right edge. Warnings only: the quote is still shown.
Findings window_layout(const Collection& c) {
    std::vector<std::string> shown;
    for (const QuoteSpan& q : c.quotes)
        shown.emplace_back(c.text + q.start, static_cast<std::size_t>(std::min(q.length(), MAXQUOTE)));
    std::string why;
    const std::optional<WindowFit> fit = fit_in_window(shown, why);
    if (!fit) return {note("window: not checked (" + why + ")")};
    const int whole_lines = (fit->client_height - fit->box_top) / fit->line_height;
    Findings found;
    if (!fit->note.empty()) found.push_back(note("window: " + fit->note));
    long too_tall = 0;
    for (long k = 0; k <= c.last_quote(); ++k) {
        const QuoteFit& q = fit->quotes[static_cast<std::size_t>(k)];
        if (c.quotes[k].length() == 0) continue;
        if (q.bottom > fit->client_height) {
            ++too_tall;
            found.push_back(window_warning(c, k, c.quotes[k].start,
                                           std::to_string(q.lines) + " lines, but the window shows " +
                                               std::to_string(whole_lines) + " whole; the rest is cut off below it"));
        }
        if (q.widest_word > fit->box_width)
            found.push_back(window_warning(c, k, c.quotes[k].start,
                                           "the word \"" + shown_text(q.word) + "\" is wider than a line (" +
                                               std::to_string(q.widest_word) + " of " +
                                               std::to_string(fit->box_width) + " pixels) and runs past its right edge"));
    }
    if (too_tall > 0)
        found.push_back(note("window: " + std::to_string(too_tall) + (too_tall == 1 ? " quote does" : " quotes do") +
                             " not fit in the window"));
    return found;
}

using Check = Findings (*)(const Collection&);
constexpr Check kChecks[] = {read_whole,  long_quotes,       quote_not_found, byte_order_mark, quote_zero_letter,
                             empty_draws, glued_first_words, hidden_by_nul,   control_bytes,   encoding,
                             window_layout};

std::string summary(const std::string& name, const Collection& c) {
    long quotes = 0;
    for (const QuoteSpan& q : c.quotes) quotes += q.length() > 0;
    long draws_with_text = 0;
    for (long k = 0; k <= kLastDraw; ++k) draws_with_text += draw_shows_text(c, k);
    return name + ": " + counted(quotes, "quote", "quotes") + ", " +
           counted(static_cast<long>(c.file_bytes + c.skipped), "byte", "bytes") + ", " +
           std::to_string(draws_with_text) + " of " + std::to_string(QUOTE_DRAWS) + " random draws give text";
}

// Offsets are the file's, so they count a byte-order mark before the text.
void print(const Finding& f, long skipped) {
    if (f.quote < 0) {
        std::printf("%s\n", f.what.c_str());
    } else {
        std::printf("quote %ld, offset %ld: %s\n", f.quote, f.offset + skipped, f.what.c_str());
    }
}

// The load refused the file: say where the program's limit falls in it.
int report_too_large(const std::string& name, const LoadResult& load) {
    long quote = -1;
    OFSTRUCT again{};
    const HFILE fd = OpenFile(load.path.c_str(), &again, OF_READ);
    if (fd >= 0) {
        std::vector<char> head(MAXQUOTEFILE);
        const ssize_t got = read(fd, head.data(), head.size());
        close(fd);
        if (got >= 0) quote = quote_number_at(head.data(), static_cast<long>(got));
    }
    const std::string what = "the file is " + std::to_string(load.size) + " bytes; the program loads at most " +
                             std::to_string(MAXQUOTEFILE);
    if (quote >= 0) {
        std::printf("quote %ld, offset %ld: %s\n", quote, MAXQUOTEFILE, what.c_str());
    } else {
        std::printf("offset %ld: %s\n", MAXQUOTEFILE, what.c_str());
    }
    std::printf("%s: %ld bytes, too large to load\n", name.c_str(), load.size);
    return kExitProblem;
}

// Saved as UTF-16, so not loaded: one finding says so and how to mend it,
// instead of the NUL bytes every other byte of it would be.
int report_utf16(const std::string& name, const LoadResult& load) {
    unsigned char mark[2] = {0, 0};
    OFSTRUCT again{};
    const HFILE fd = OpenFile(load.path.c_str(), &again, OF_READ);
    if (fd >= 0) {
        if (read(fd, mark, sizeof mark) != static_cast<ssize_t>(sizeof mark)) mark[0] = 0;
        close(fd);
    }
    const char* form = mark[0] == 0xFF ? "UTF-16 LE" : "UTF-16 BE";
    std::printf("offset 0: the file is saved as %s (it begins with the byte-order mark %s), which the program "
                "cannot read; save it again as UTF-8, or convert it: iconv -f UTF-16 -t UTF-8 %s > new.txt\n",
                form, mark[0] == 0xFF ? "FF FE" : "FE FF", name.c_str());
    std::printf("%s: %ld bytes, %s, not loaded\n", name.c_str(), load.size, form);
    return kExitProblem;
}

}  // namespace

int run_check(const ToolOptions& options) {
    const LoadResult load = load_collection(options);
    // The path the load found, so the report says which file it is about,
    // escaped as every message of the tool is.
    const std::string name = escaped_text(load.path.empty() ? collection_name(options) : load.path);
    if (load.status == LoadStatus::too_large) return report_too_large(name, load);
    if (load.status == LoadStatus::utf16) return report_utf16(name, load);
    if (!load.ok()) return kExitProblem;

    const long length = quote_text_length(pEditBuffer);
    const Collection collection{pEditBuffer, length, load.size - load.skipped, load.status, load.skipped,
                                quote_spans(pEditBuffer, length)};
    Findings findings;
    for (const Check check : kChecks) {
        Findings found = check(collection);
        findings.insert(findings.end(), found.begin(), found.end());
    }
    for (const Finding& f : findings) print(f, collection.skipped);
    std::printf("%s\n", summary(name, collection).c_str());
    const bool sound = std::none_of(findings.begin(), findings.end(), [](const Finding& f) { return f.problem; });
    return sound ? kExitOk : kExitProblem;
}
