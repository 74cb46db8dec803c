// Fuzzes import's reader: the bytes of one fortune input, read as import
// reads it (gzip, byte-order marks, UTF-8, Windows-1252, UTF-16 told by its
// line breaks or named, strfile -x rotation), each control function removed,
// and the collection it makes held to the collection's shape and loaded as
// the program loads it. The same bytes cut into other reads, and the same
// text gzip-compressed, must give the same collection.
//
// Input: byte 0 the options (bit 0 --shuffle, bit 1 gzip the rest first,
// bits 2-3 --encoding: none, UTF-16LE, ISO-8859-1, none; bit 4 '#' for the
// delimiter; bit 5 rotated; bit 6 the rest 1100 times over, each numbered
// and closed by a '%' line), byte 1 the read size (1 to 255 bytes, 0 for
// 64 KiB), bytes 2-3 the seed, the rest the input.
#include "import_reader.h"
#include "store_harness.h"

#include "platform/kernel.h"
#include "quote/quote.h"

#include <set>
#include <string>
#include <zlib.h>

namespace {

struct Read {
    std::string error;
    std::string collection;
    long taken = 0;
    ReadTally tally;
};

Read read(const std::string& bytes, std::size_t chunk, const ReadOptions& options, bool rotated) {
    FortuneReader reader(options);
    MemorySource source(bytes, chunk);
    Read r;
    r.error = reader.take_source(source, "input", true, rotated);
    if (r.error.empty() && !reader.empty()) r.collection = reader.collection(r.taken);
    r.tally = reader.tally();
    return r;
}

std::string gzipped(const std::string& text) {
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) fuzz::fail("deflate");
    std::string out(deflateBound(&z, text.size()) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    fuzz::check(deflate(&z, Z_FINISH) == Z_STREAM_END, "deflate whole");
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

void same(const Read& a, const Read& b, const char* what) {
    fuzz::check(a.error == b.error, what, 1);
    fuzz::check(a.collection == b.collection, what, 2);
    fuzz::check(a.tally.too_long == b.tally.too_long && a.tally.past_limit == b.tally.past_limit &&
                    a.tally.repeats == b.tally.repeats && a.tally.changes.escapes == b.tally.changes.escapes &&
                    a.tally.changes.controls == b.tally.changes.controls && a.tally.cut_short == b.tally.cut_short,
                what, 3);
}

// The collection's shape: framed by a line break and a '*', within the
// limit, UTF-8 with no control but tabs and line breaks, each quote within
// 399 bytes with its blank and none twice, quote 999 empty.
void check_shape(const std::string& text, long taken) {
    fuzz::check(text.size() <= static_cast<std::size_t>(MAXQUOTEFILE), "collection over the limit", static_cast<long>(text.size()));
    fuzz::check(text.size() >= 2 && text.front() == '\n' && text.back() == '*', "collection not framed");
    const ShownEncoding shown = shown_encoding(text);
    fuzz::check(shown.utf8 && shown.length == text.size(), "collection not UTF-8");
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        fuzz::check(b >= 0x20 || b == '\t' || b == '\n' || (b == '\r' && i + 1 < text.size() && text[i + 1] == '\n'),
                    "a control byte in the collection", b);
        fuzz::check(b != 0x7F, "DEL in the collection");
        fuzz::check(!(b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0),
                    "a C1 control in the collection");
    }
    std::set<std::string> quotes;
    long count = 0;
    for (std::size_t at = 1, star; (star = text.find('*', at)) != std::string::npos; at = star + 1, ++count) {
        std::string q = text.substr(at, star - at);
        if (count == QUOTE_NOT_FOUND) {
            fuzz::check(q.empty(), "quote 999 not empty");
            continue;
        }
        if (count > 0) {
            fuzz::check(!q.empty() && q[0] == ' ', "no blank after '*'", count);
            q.erase(0, 1);
        }
        fuzz::check(q.size() + 1 <= static_cast<std::size_t>(MAXQUOTE), "quote over 399 bytes", count);
        fuzz::check(!q.empty() && q.back() == '\n', "quote without its line break", count);
        fuzz::check(quotes.insert(q).second, "a quote twice", count);
    }
    fuzz::check(count == taken + (taken > QUOTE_NOT_FOUND ? 1 : 0), "quotes counted wrong", count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const std::uint8_t flags = data[0];
    const std::size_t chunk = data[1] ? data[1] : 65536;
    ReadOptions options;
    options.shuffle = flags & 1;
    options.seed = static_cast<unsigned long>(data[2] | data[3] << 8);
    const int encoding = (flags >> 2) & 3;
    if (encoding == 1) options.encoding = "UTF-16LE";
    if (encoding == 2) options.encoding = "ISO-8859-1";
    if (flags & 16) options.delimiter = '#';
    const bool rotated = flags & 32;
    std::string text(reinterpret_cast<const char*>(data) + 4, size - 4);
    if (flags & 64) {
        // Many quotes from a few bytes, to reach quote 999 and the limit.
        std::string many;
        for (int k = 0; k < 1100; ++k) many += text + " " + std::to_string(k) + "\n%\n";
        text = std::move(many);
    }
    const std::string input = (flags & 2) ? gzipped(text) : text;

    const Read r = read(input, chunk, options, rotated);
    if (!r.error.empty()) {
        fuzz::check(r.error.find('\n') == std::string::npos, "an error of more than one line");
        fuzz::check(r.error.rfind("cannot read input", 0) == 0, "an error that does not name the input");
    } else if (!r.collection.empty()) {
        check_shape(r.collection, r.taken);
        // It loads as the program loads it, and its quotes show as written.
        fuzz::check(fuzz::load(r.collection, 7), "the collection does not load");
        const fuzz::Model model(r.collection);
        for (long num : {0L, 1L, r.taken / 2, r.taken - 1}) fuzz::pick_and_compare(model, num);
    }
    // Cut otherwise, or not compressed: the same.
    same(r, read(input, 65536, options, rotated), "another cut of the reads");
    if (flags & 2) {
        const Read plain = read(text, chunk, options, rotated);
        // The same, but for the words of a refusal (what is inside gzip is
        // named so) and a plain input that is gzip itself.
        if (!(text.size() >= 2 && text.compare(0, 2, "\x1F\x8B") == 0)) {
            fuzz::check(r.error.empty() == plain.error.empty(), "gzip-compressed", 0);
            if (r.error.empty()) same(r, plain, "gzip-compressed");
        }
    }
    return 0;
}
