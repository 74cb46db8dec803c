// zidodi-quotes import: a collection made from fortune files, in the shape
// the window shows well, with what the format cannot hold changed or left
// out and counted, never silently.
#include "import_reader.h"
#include "output.h"
#include "quote/quote.h"
#include "tool.h"

#include <iconv.h>
#include <random>
#include <string>
#include <vector>

namespace {

// The separator goes in front of a name whenever something is already in the result, so none leads
// or trails: {"a", "b"} gives "a, b", and an empty list gives "".
std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// Returns the exit code so that a caller can report and leave in one statement.
int fail(const std::string& why) {
    say(why);
    return kExitProblem;
}

}  // namespace

// Every input is read before the output is written, so an input that fails leaves no half-made
// collection behind.
int run_import(const ToolOptions& options) {
    const std::string output = options.output.value_or("zidodi.txt");
    if (options.encoding) {
        // Opened only to learn whether iconv knows the name, then closed; the reader opens its own
        // descriptor for each input. Without this check a mistyped name would surface as a failure
        // to read the first file, not as a usage error.
        const iconv_t cd = iconv_open("UTF-8", options.encoding->c_str());
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            say("unknown encoding " + *options.encoding + " (iconv -l lists those known)");
            return kExitUsage;
        }
        iconv_close(cd);
    }
    // Asked before any input is read, so that a long import does not end in a refusal.
    if (std::string refusal = refuse_existing(output, options.force); !refusal.empty()) return fail(refusal);
    ReadOptions reading;
    reading.delimiter = options.delimiter.value_or('%');
    reading.encoding = options.encoding;
    reading.shuffle = options.shuffle;
    // Kept here as well as in the options, because the summary names the seed even when it was
    // drawn at random.
    const unsigned long seed = options.seed ? *options.seed : std::random_device{}();
    reading.seed = seed;
    FortuneReader reader(reading);
    // A reference, since take() and collection() go on changing the tally until the summary is
    // built.
    ReadTally& tally = reader.tally();
    for (std::size_t i = 1; i < options.args.size(); ++i)
        if (const std::string error = reader.take(options.args[i]); !error.empty()) return fail(error);
    // Checked before collection(), which would make a text of "\n*" out of no quotes at all.
    if (reader.empty()) {
        std::string why = "no quotes to import";
        if (tally.too_long > 0) why += "; left out " + counted(tally.too_long, "quote", "quotes") + " over " +
                                       std::to_string(MAXQUOTE) + " bytes";
        if (tally.repeats > 0) why += "; left out " + counted(tally.repeats, "repeat", "repeats");
        return fail(why);
    }
    long taken = 0;
    // Call this once: each call adds the kept quotes' changes to the tally again. It also sets
    // taken, the empty_999 mark and, for a sample, past_limit, so the summary must come after it.
    const std::string text = reader.collection(taken);
    std::vector<std::string> made;
    if (std::string error = write_output(output, text, options.force, &made); !error.empty()) return fail(error);

    // Quotes are numbered from 0: with 3 taken, draws 0 to 2 find one and draws from 3 on do not.
    // The import still succeeds.
    if (taken < QUOTE_DRAWS)
        say("warning: only " + counted(taken, "quote fits", "quotes fit") + "; random draws of " +
            std::to_string(taken) + " to " + std::to_string(QUOTE_DRAWS - 1) + " show nothing");
    // These count only what was changed in the quotes that were kept, not in those left out.
    const QuoteChanges& c = tally.changes;
    std::string summary =
        counted(taken, "quote", "quotes") + " written to " +
        (is_standard_output(output) ? std::string("standard output") : output) + " (" +
        counted(static_cast<long>(text.size()), "byte", "bytes") + "); left out " +
        counted(tally.too_long, "quote", "quotes") + " over " + std::to_string(MAXQUOTE) + " bytes, " +
        std::to_string(tally.past_limit) + " past the " + std::to_string(MAXQUOTEFILE) + "-byte limit and " +
        counted(tally.repeats, "repeat", "repeats") + "; " + std::to_string(c.stars) + " '*' written as '\xE2\x88\x97'; " +
        counted(c.controls, "control character", "control characters") + " dropped; " +
        counted(c.escapes, "escape sequence", "escape sequences") + " removed; " +
        counted(c.overstrikes, "overstrike", "overstrikes") + " resolved";
    if (tally.named_twice > 0) summary += "; " + counted(tally.named_twice, "file", "files") + " named twice, read once";
    if (tally.indexes > 0) summary += "; " + counted(tally.indexes, "strfile index", "strfile indexes") + " (.dat) passed over";
    if (options.shuffle) summary += "; a random sample, seed " + std::to_string(seed);
    if (tally.empty_999) summary += "; quote 999 left empty, as a search finding it would say none was found";
    if (!tally.converted.empty()) summary += "; read as Windows-1252 and converted: " + joined(tally.converted);
    if (!tally.utf16.empty()) summary += "; read as UTF-16 by its byte-order mark: " + joined(tally.utf16);
    if (!tally.utf16_guessed.empty())
        summary += "; read as UTF-16, told by its line breaks (it has no byte-order mark): " + joined(tally.utf16_guessed);
    if (!tally.cut_short.empty()) summary += "; a last character cut short dropped: " + joined(tally.cut_short);
    if (!tally.rotated.empty()) summary += "; rotated by strfile -x, read back: " + joined(tally.rotated);
    // Each entry already reads like "3 of the 10 files of quotes/", which completes the phrase.
    for (const std::string& cut : tally.folders_cut)
        summary += "; the collection was full within file " + cut + " (--shuffle samples them all)";
    if (!tally.not_read_on.empty())
        summary += "; not read on once the collection was full: " + joined(tally.not_read_on);
    // The hash table stops at 2097152 slots, filled to seven tenths, so this number is then
    // 1468006. Later repeats of a kept quote are still found, by its text.
    if (tally.repeats_capped)
        summary += "; repeats known among the first " + std::to_string(tally.remembered) + " different quotes only";
    summary += made_folders_note(made);
    say(summary);
    return kExitOk;
}
