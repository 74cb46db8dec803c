// The reading side of zidodi-quotes import: fortune files, folders of them
// and standard input read as streams, in bounded memory whatever they hold,
// and the collection they make.
#pragma once

#include "fortune.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unordered_map>
#include <utility>
#include <vector>

// Where an input's bytes come from.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to size bytes into buf: how many, 0 at the end, -1 with errno set.
    virtual long read(char* buf, std::size_t size) = 0;
    // Starts again from the first byte; false when it cannot (a pipe).
    virtual bool rewind() = 0;
};

// Bytes in memory, given at most chunk bytes a read (to try every cut).
class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes, std::size_t chunk = 65536) : bytes_(bytes), chunk_(chunk ? chunk : 1) {}
    long read(char* buf, std::size_t size) override;
    bool rewind() override {
        at_ = 0;
        return true;
    }

private:
    std::string_view bytes_;
    std::size_t chunk_;
    std::size_t at_ = 0;
};

struct ReadOptions {
    char delimiter = '%';
    std::optional<std::string> encoding;  // every input in this; else UTF-8, UTF-16 or Windows-1252
    bool shuffle = false;                 // a random sample instead of the first quotes
    unsigned long seed = 0;
};

// What reading found, for the summary.
struct ReadTally {
    long too_long = 0;
    long past_limit = 0;
    long repeats = 0;        // quotes that stood twice, taken once
    long named_twice = 0;    // files reached a second time, read once
    long indexes = 0;        // strfile .dat indexes passed over
    QuoteChanges changes;    // of the quotes written
    std::vector<std::string> converted;     // files read as Windows-1252
    std::vector<std::string> utf16;         // files read as UTF-16 by their byte-order mark
    std::vector<std::string> utf16_guessed; // files read as UTF-16 without one
    std::vector<std::string> cut_short;     // files whose last character was cut short
    std::vector<std::string> rotated;       // files strfile -x rotated, read back
    std::vector<std::string> not_read_on;   // inputs not read past the point where the collection was full
    std::vector<std::string> folders_cut;   // "N of the M files of FOLDER", the collection full before its end
    bool repeats_capped = false;            // too many different quotes to remember them all
    long remembered = 0;                    // how many different quotes were remembered
    bool empty_999 = false;                 // quote 999 left empty
};

// Reads inputs one by one and keeps the collection they make. Memory stays
// bounded: of a quote no more than the window can take, of the collection no
// more than can be written (or, for --shuffle, the sample drawn so far), and
// a 64-bit hash of each different quote met, up to a bound.
class FortuneReader {
public:
    explicit FortuneReader(ReadOptions options);
    ~FortuneReader();

    // A file, a folder or "-" (standard input): "" when read, else what
    // went wrong, naming it.
    std::string take(const std::string& name);
    // Bytes from a source, named name in messages; regular says whether
    // it is a file that has an end (a pipe may have none).
    std::string take_source(ByteSource& source, const std::string& name, bool regular, bool rotated = false);

    bool empty() const;
    // The collection: a line break first (quote 0 loses its first byte),
    // "* " before each further quote so its first word can be found, a
    // closing '*'; quote 999 stays empty. Sets taken and the tally's counts
    // of what was written.
    std::string collection(long& taken);
    ReadTally& tally() { return tally_; }

private:
    struct Kept {
        std::string text;
        QuoteChanges changes;
        std::uint64_t hash;
        std::uint64_t key = 0;     // --shuffle: its random draw
        std::uint64_t order = 0;   // --shuffle: when it came
    };
    struct Input;
    std::string take_path(const std::string& path);
    std::string take_folder(const std::string& folder);
    std::string take_fd(int fd, const std::string& name, bool rotated);
    void quote_done();
    bool repeat_of_kept(const std::string& text, std::uint64_t hash) const;
    bool remembered(std::uint64_t hash) const;
    void remember(std::uint64_t hash);
    void take_candidate(std::uint64_t hash);
    std::size_t piece(std::size_t index, std::size_t size) const;

    ReadOptions options_;
    std::set<std::pair<dev_t, ino_t>> seen_;
    QuoteConverter converter_;
    // Hashes of the different quotes met: open addressing, 0 for a free slot.
    std::vector<std::uint64_t> hashes_;
    std::size_t hash_count_ = 0;
    // The quotes kept, by hash, for an exact repeat check.
    std::unordered_multimap<std::uint64_t, const Kept*> kept_by_hash_;
    std::vector<std::unique_ptr<Kept>> kept_;  // in the collection's order
    std::size_t kept_bytes_ = 2;  // of the collection they make, with its first line break and last '*'
    bool full_ = false;           // the first quotes: one did not fit, nothing more will be taken
    std::uint64_t breaker_key_ = UINT64_MAX, breaker_order_ = UINT64_MAX;  // --shuffle: the first drawn that did not fit
    std::mt19937_64 draw_;
    std::uint64_t candidates_ = 0;  // quotes that fit and were not repeats
    ReadTally tally_;
    std::string look_, chunk_;  // an input's first bytes, and each further piece
};
