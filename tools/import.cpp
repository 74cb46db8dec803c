// zidodi-quotes import: a collection made from fortune files, in the shape
// the window shows well, with what the format cannot hold changed or left
// out and counted, never silently.
#include "fortune.h"
#include "output.h"
#include "platform/kernel.h"
#include "quote/quote.h"
#include "tool.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <optional>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <utility>
#include <zlib.h>

namespace {

using namespace std::string_view_literals;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr const char* kStandardInput = "standard input";

struct Candidate {
    std::string text;
    QuoteChanges changes;
};

struct Tally {
    long too_long = 0;
    long past_limit = 0;
    long repeats = 0;        // quotes that stood twice, taken once
    long named_twice = 0;    // files reached a second time, read once
    long indexes = 0;        // strfile .dat indexes passed over
    QuoteChanges changes;    // of the quotes written
    std::vector<std::string> converted;  // files read as Windows-1252
    std::vector<std::string> utf16;      // files read as UTF-16 by their byte-order mark
    std::vector<std::string> cut_short;  // files whose last character was cut short
    bool empty_999 = false;              // quote 999 left empty
};

// How import reads its inputs.
struct Reading {
    char delimiter = '%';
    std::optional<std::string> encoding;  // every input in this; else UTF-8 or Windows-1252
    std::set<std::pair<dev_t, ino_t>> seen;
    std::unordered_set<std::string> quotes;  // the texts taken so far
};

bool ends_with(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// What is left to read of fd, or an error text naming the input.
std::string read_rest(int fd, const std::string& name, std::string& bytes) {
    char buf[65536];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) bytes.append(buf, static_cast<std::size_t>(n));
    return n < 0 ? "cannot read " + name + ": " + std::strerror(errno) : "";
}

// The other compressions fortune files come in, by their first bytes, and
// what undoes each.
struct Compression {
    std::string_view magic;
    const char* name;
    const char* undo;
};
constexpr Compression kOtherCompressions[] = {
    {"\xFD" "7zXZ\0"sv, "xz", "xz -dc"},
    {"BZh", "bzip2", "bzip2 -dc"},
    {"\x28\xB5\x2F\xFD", "zstd", "zstd -dc"},
};

// A gzip file (one member or several, as cat joins them), inflated.
std::string gunzip(const std::string& packed, const std::string& name, std::string& out) {
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return "cannot read " + name + ": zlib would not start";
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    char buf[65536];
    int result;
    do {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        result = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof buf - z.avail_out);
        if (result == Z_STREAM_END && z.avail_in > 0) result = inflateReset(&z);
    } while (result == Z_OK);
    const bool whole = result == Z_STREAM_END;
    inflateEnd(&z);
    return whole ? "" : "cannot read " + name + ": it is gzip-compressed but damaged or cut short";
}

// bytes, read as from_encoding, in UTF-8; an error text saying where the
// text stops being from_encoding.
std::string convert_with_iconv(const std::string& from_encoding, std::string_view bytes, const std::string& name,
                               std::string& out) {
    const iconv_t cd = iconv_open("UTF-8", from_encoding.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return "cannot read " + name + ": iconv does not know " + from_encoding;
    char* in = const_cast<char*>(bytes.data());
    std::size_t in_left = bytes.size();
    std::string error;
    char buf[65536];
    for (;;) {
        char* next = buf;
        std::size_t room = sizeof buf;
        const std::size_t done = iconv(cd, in_left ? &in : nullptr, &in_left, &next, &room);
        out.append(buf, static_cast<std::size_t>(next - buf));
        if (done != static_cast<std::size_t>(-1) && in_left == 0) {
            next = buf;
            room = sizeof buf;
            iconv(cd, nullptr, nullptr, &next, &room);  // a stateful encoding's closing shift
            out.append(buf, static_cast<std::size_t>(next - buf));
            break;
        }
        if (done == static_cast<std::size_t>(-1) && errno == E2BIG) continue;
        const std::size_t offset = bytes.size() - in_left;
        error = "cannot read " + name + " as " + from_encoding + ": " +
                (errno == EINVAL ? "it ends inside a character"
                                 : "byte " + std::to_string(offset) + " is not " + from_encoding + " text");
        break;
    }
    iconv_close(cd);
    return error;
}

// The input's text in UTF-8, by the encoding named, else by its byte-order
// mark, else UTF-8 when it is, else Windows-1252.
std::string decode(std::string bytes, const std::string& name, const Reading& reading, std::string& text,
                   Tally& tally) {
    if (reading.encoding) {
        if (std::string error = convert_with_iconv(*reading.encoding, bytes, name, text); !error.empty()) return error;
    } else if (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0) {
        const std::string from = bytes[0] == '\xFF' ? "UTF-16LE" : "UTF-16BE";
        if (std::string error = convert_with_iconv(from, std::string_view(bytes).substr(2), name, text);
            !error.empty())
            return error;
        tally.utf16.push_back(name + " (" + from + ")");
    } else if (const ShownEncoding shown = shown_encoding(bytes); shown.utf8) {
        // A character cut short at the very end, as a download cut off
        // leaves it: the rest is still UTF-8, and the window reads it so.
        if (shown.length < bytes.size()) {
            bytes.resize(shown.length);
            tally.cut_short.push_back(name);
        }
        text = std::move(bytes);
    } else {
        text = utf8_from_windows_1252(bytes);
        tally.converted.push_back(name);
    }
    if (text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0) text.erase(0, kByteOrderMark.size());
    return "";
}

// The quotes of one fortune file in the collection's terms, in file order.
// Those too long for the window, and those already taken, are counted and
// left out here.
void take_text(const std::string& text, Reading& reading, std::vector<Candidate>& out, Tally& tally) {
    for (const std::string& chunk : split_fortune(text, reading.delimiter)) {
        Candidate c;
        c.text = collection_quote(chunk, c.changes);
        if (blank_quote(c.text)) continue;
        if (!reading.quotes.insert(c.text).second) {
            ++tally.repeats;
            continue;
        }
        // Stored as "* " and the text: the space is part of the quote.
        if (static_cast<long>(c.text.size()) + 1 > MAXQUOTE) {
            ++tally.too_long;
            continue;
        }
        out.push_back(std::move(c));
    }
}

// One open input: read once however often it is named, uncompressed and
// decoded, its quotes taken.
std::string take_open(int fd, const std::string& name, Reading& reading, std::vector<Candidate>& out, Tally& tally) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return "cannot read " + name + ": " + std::strerror(errno);
    if (!reading.seen.insert({st.st_dev, st.st_ino}).second) {
        ++tally.named_twice;
        return "";
    }
    std::string bytes;
    if (std::string error = read_rest(fd, name, bytes); !error.empty()) return error;
    if (bytes.compare(0, 2, "\x1F\x8B") == 0) {
        std::string plain;
        if (std::string error = gunzip(bytes, name, plain); !error.empty()) return error;
        bytes = std::move(plain);
    }
    for (const Compression& c : kOtherCompressions)
        if (bytes.compare(0, c.magic.size(), c.magic) == 0)
            return "cannot read " + name + ": it is " + c.name + "-compressed; give it uncompressed, as in " +
                   c.undo + " " + name + " | zidodi-quotes import -";
    std::string text;
    if (std::string error = decode(std::move(bytes), name, reading, text, tally); !error.empty()) return error;
    take_text(text, reading, out, tally);
    return "";
}

std::string take_path(const std::string& path, Reading& reading, std::vector<Candidate>& out, Tally& tally);

// A folder's fortune files in name order: regular files and links to them,
// neither hidden files nor strfile indexes nor the folders inside it.
std::string take_folder(const std::string& folder, Reading& reading, std::vector<Candidate>& out, Tally& tally) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return "cannot read " + folder + ": " + std::strerror(errno);
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    const std::string prefix = ends_with(folder, "/") ? folder : folder + "/";
    for (const std::string& name : names) {
        struct stat st {};
        const std::string path = prefix + name;
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (std::string error = take_path(path, reading, out, tally); !error.empty()) return error;
    }
    return "";
}

std::string take_path(const std::string& path, Reading& reading, std::vector<Candidate>& out, Tally& tally) {
    if (ends_with(path, ".dat")) {
        ++tally.indexes;
        return "";
    }
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) {
        const int error = errno;
        if (fd >= 0) close(fd);
        return "cannot read " + path + ": " + std::strerror(error);
    }
    if (S_ISDIR(st.st_mode)) {
        close(fd);
        return take_folder(path, reading, out, tally);
    }
    std::string error = take_open(fd, path, reading, out, tally);
    close(fd);
    return error;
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
        tally.changes.escapes += q.changes.escapes;
        ++number;
        ++taken;
    }
    tally.past_limit = static_cast<long>(quotes.size()) - taken;
    return text + "*";
}

int fail(const std::string& why) {
    say(why);
    return kExitProblem;
}

}  // namespace

int run_import(const ToolOptions& options) {
    const std::string output = options.output.value_or("zidodi.txt");
    if (options.encoding) {
        const iconv_t cd = iconv_open("UTF-8", options.encoding->c_str());
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            say("unknown encoding " + *options.encoding + " (iconv -l lists those known)");
            return kExitUsage;
        }
        iconv_close(cd);
    }
    if (std::string refusal = refuse_existing(output, options.force); !refusal.empty()) return fail(refusal);
    Tally tally;
    Reading reading;
    reading.delimiter = options.delimiter.value_or('%');
    reading.encoding = options.encoding;
    std::vector<Candidate> quotes;
    for (std::size_t i = 1; i < options.args.size(); ++i) {
        const std::string& name = options.args[i];
        const std::string error = name == "-" ? take_open(STDIN_FILENO, kStandardInput, reading, quotes, tally)
                                              : take_path(name, reading, quotes, tally);
        if (!error.empty()) return fail(error);
    }
    if (quotes.empty()) {
        std::string why = "no quotes to import";
        if (tally.too_long > 0) why += "; left out " + counted(tally.too_long, "quote", "quotes") + " over " +
                                       std::to_string(MAXQUOTE) + " bytes";
        if (tally.repeats > 0) why += "; left out " + counted(tally.repeats, "repeat", "repeats");
        return fail(why);
    }
    const unsigned long seed = options.seed ? *options.seed : std::random_device{}();
    if (options.shuffle) shuffle(quotes, seed);
    long taken = 0;
    const std::string text = collection_text(quotes, taken, tally);
    std::vector<std::string> made;
    if (std::string error = write_output(output, text, options.force, &made); !error.empty()) return fail(error);

    if (taken < QUOTE_DRAWS)
        say("warning: only " + counted(taken, "quote fits", "quotes fit") + "; random draws of " +
            std::to_string(taken) + " to " + std::to_string(QUOTE_DRAWS - 1) + " show nothing");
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
    if (!tally.cut_short.empty()) summary += "; a last character cut short dropped: " + joined(tally.cut_short);
    summary += made_folders_note(made);
    say(summary);
    return kExitOk;
}
