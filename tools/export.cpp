// zidodi-quotes export: the collection as a fortune file, for strfile and
// fortune, each quote as the window holds it and in the text it shows.
#include "fortune.h"
#include "output.h"
#include "platform/kernel.h"
#include "quote/quote.h"
#include "tool.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The quote in the text the window shows: its bytes when the window reads
// them as UTF-8, else converted from Windows-1252 as the window converts them.
std::string shown_text(std::string_view bytes, bool& converted) {
    const std::size_t held = std::min<std::size_t>(bytes.size(), MAXQUOTE);
    converted = !shown_encoding(bytes.substr(0, held)).utf8;
    return converted ? utf8_from_windows_1252(bytes) : std::string(bytes);
}

}  // namespace

int run_export(const ToolOptions& options) {
    const std::string output = options.output.value_or("-");
    if (std::string refusal = refuse_existing(output, options.force); !refusal.empty()) {
        say(refusal);
        return kExitProblem;
    }
    if (!load_collection(options).ok()) return kExitProblem;
    const char* text = pEditBuffer;
    const long length = quote_text_length(text);
    std::vector<std::string> quotes;
    long converted = 0;
    std::vector<long> parted;
    const std::vector<QuoteSpan> spans = quote_spans(text, length);
    for (std::size_t k = 0; k < spans.size(); ++k) {
        std::string_view bytes(text + spans[k].start, static_cast<std::size_t>(spans[k].length()));
        if (blank_quote(bytes)) continue;
        // The blank a collection puts after '*' so the first word can be
        // found is the collection's, not the quote's: fortune would print
        // it as a leading space.
        if (k > 0 && bytes.front() == ' ') bytes.remove_prefix(1);
        bool from_1252 = false;
        std::string quote = shown_text(bytes, from_1252);
        if (has_delimiter_line(quote, '%')) {
            parted.push_back(static_cast<long>(k));
            continue;
        }
        converted += from_1252;
        quotes.push_back(std::move(quote));
    }
    const std::string fortunes = fortune_text(quotes);
    std::vector<std::string> made;
    if (std::string error = write_output(output, fortunes, options.force, &made); !error.empty()) {
        say(error);
        return kExitProblem;
    }
    std::string summary = counted(static_cast<long>(quotes.size()), "quote", "quotes") + " written to " +
                          (is_standard_output(output) ? std::string("standard output") : output) + " (" +
                          counted(static_cast<long>(fortunes.size()), "byte", "bytes") + "); " + std::to_string(converted) +
                          " converted from Windows-1252 to UTF-8";
    if (!parted.empty()) {
        summary += "; left out, as a line of '%' alone would part them:";
        for (const long k : parted) summary += " " + std::to_string(k);
    }
    summary += made_folders_note(made);
    say(summary);
    return parted.empty() ? kExitOk : kExitProblem;
}
