// Reading fortune files as streams: whatever an input holds, its size or
// its lines', import needs no more memory than a small file takes.
#include "import_reader.h"

#include "platform/kernel.h"
#include "quote/quote.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

using namespace std::string_view_literals;

constexpr std::size_t kChunk = 1 << 17;
// How much of an input is looked at before its encoding is settled: a
// fortune file as a rule is all of it.
constexpr std::size_t kLookAhead = 4 << 20;
// The most hashes of different quotes kept for the repeat check (16 MiB).
constexpr std::size_t kMostHashSlots = 1 << 21;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
const std::string kNotText =
    "it holds NUL bytes, so it is not text (UTF-16 without a byte-order mark needs --encoding UTF-16LE or "
    "--encoding UTF-16BE)";

std::string failed(const std::string& name, int error) { return "cannot read " + name + ": " + std::strerror(error); }

class FdSource : public ByteSource {
public:
    FdSource(int fd, bool seekable) : fd_(fd), start_(seekable ? lseek(fd, 0, SEEK_CUR) : -1) {}
    long read(char* buf, std::size_t size) override {
        for (;;) {
            const ssize_t n = ::read(fd_, buf, size);
            if (n >= 0 || errno != EINTR) return static_cast<long>(n);
        }
    }
    bool rewind() override { return start_ >= 0 && lseek(fd_, start_, SEEK_SET) == start_; }

private:
    int fd_;
    off_t start_;
};

// The first bytes read again before the rest, so that the kind of an
// input can be told from them without a seek.
class Replay : public ByteSource {
public:
    Replay(ByteSource& in, std::string head) : in_(in), head_(std::move(head)) {}
    long read(char* buf, std::size_t size) override {
        if (at_ < head_.size()) {
            const std::size_t n = std::min(size, head_.size() - at_);
            std::memcpy(buf, head_.data() + at_, n);
            at_ += n;
            return static_cast<long>(n);
        }
        return in_.read(buf, size);
    }
    bool rewind() override {
        if (!in_.rewind()) return false;
        head_.clear();
        at_ = 0;
        return true;
    }

private:
    ByteSource& in_;
    std::string head_;
    std::size_t at_ = 0;
};

// A gzip stream (one member or several, as cat joins them) inflated as it
// is read, so that its size, compressed or not, is never held.
class GzipSource : public ByteSource {
public:
    explicit GzipSource(ByteSource& in) : in_(in), buf_(kChunk, '\0') { ok_ = inflateInit2(&z_, 16 + MAX_WBITS) == Z_OK; }
    ~GzipSource() override {
        if (ok_) inflateEnd(&z_);
    }
    long read(char* out, std::size_t size) override {
        if (!ok_) return fail(0);
        if (done_) return 0;
        const auto want = static_cast<uInt>(std::min<std::size_t>(size, UINT_MAX));
        z_.next_out = reinterpret_cast<Bytef*>(out);
        z_.avail_out = want;
        while (z_.avail_out == want) {
            if (z_.avail_in == 0) {
                const long n = in_.read(buf_.data(), buf_.size());
                if (n < 0) return -1;
                if (n == 0) {
                    // The end of the input: whole only at a member's end.
                    if (!member_ended_) return fail(0);
                    done_ = true;
                    return 0;
                }
                z_.next_in = reinterpret_cast<Bytef*>(buf_.data());
                z_.avail_in = static_cast<uInt>(n);
            }
            if (member_ended_) {
                // Another member follows the last one's end.
                if (inflateReset(&z_) != Z_OK) return fail(0);
                member_ended_ = false;
            }
            const int result = inflate(&z_, Z_NO_FLUSH);
            if (result == Z_STREAM_END) {
                member_ended_ = true;
            } else if (result != Z_OK && result != Z_BUF_ERROR) {
                return fail(0);
            }
        }
        return static_cast<long>(want - z_.avail_out);
    }
    bool rewind() override {
        if (!ok_ || !in_.rewind() || inflateReset(&z_) != Z_OK) return false;
        z_.avail_in = 0;
        member_ended_ = done_ = false;
        return true;
    }
    bool damaged() const { return damaged_; }

private:
    long fail(int) {
        damaged_ = true;
        errno = EIO;
        return -1;
    }
    ByteSource& in_;
    std::string buf_;
    z_stream z_{};
    bool ok_ = false, member_ended_ = false, done_ = false, damaged_ = false;
};

// UTF-8 checked as it streams in, by the window's rules (shown_encoding):
// a last character cut short after real UTF-8 is no fault.
struct Utf8Check {
    bool multibyte = false;
    bool bad = false;
    std::uint64_t offset = 0;  // bytes checked
    std::string carry;         // a character the last piece cut

    static std::size_t wanted(unsigned char lead) {
        return lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    }
    void feed(std::string_view d) {
        if (bad) return;
        std::size_t i = 0;
        const auto* p = reinterpret_cast<const unsigned char*>(d.data());
        if (!carry.empty()) {
            const std::size_t need = wanted(static_cast<unsigned char>(carry[0]));
            while (i < d.size() && carry.size() < need) carry += d[i++];
            if (carry.size() < need) {
                offset += d.size();
                return;
            }
            if (utf8_sequence_length(carry, 0) == 0) {
                bad = true;
                return;
            }
            multibyte = true;
            carry.clear();
        }
        while (i < d.size()) {
            if (i + 8 <= d.size()) {
                std::uint64_t w;
                std::memcpy(&w, p + i, 8);
                if ((w & 0x8080808080808080ull) == 0) {
                    i += 8;
                    continue;
                }
            }
            if (p[i] < 0x80) {
                ++i;
                continue;
            }
            const std::size_t k = utf8_char_length(p + i, d.size() - i);
            if (k > 0) {
                multibyte = true;
                i += k;
                continue;
            }
            const std::size_t need = wanted(p[i]);
            bool cut = need > 0 && i + need > d.size();
            for (std::size_t m = i + 1; cut && m < d.size(); ++m) cut = (p[m] & 0xC0) == 0x80;
            if (!cut) {
                bad = true;
                offset += i;
                return;
            }
            carry.assign(d.substr(i));
            break;
        }
        offset += d.size();
    }
    // At the end: true when the input is UTF-8 (cut_short then says
    // whether its last character was cut).
    bool finish(bool& cut_short) const {
        cut_short = !carry.empty();
        return !bad && (carry.empty() || multibyte);
    }
};

// UTF-16 without a byte-order mark, as some editors save it: the line
// breaks of a fortune file, each a 0x0A byte with a NUL on one side, say
// which way round. "" when the bytes do not look like it.
std::string utf16_without_mark(std::string_view look) {
    const std::size_t n = std::min<std::size_t>(look.size(), 65536) & ~std::size_t{1};
    if (!std::memchr(look.data(), 0, n)) return "";
    std::size_t le = 0, be = 0, breaks = 0, nul_units = 0;
    for (std::size_t i = 0; i + 1 < n; i += 2) {
        const char a = look[i], b = look[i + 1];
        if (a == '\n') ++breaks;
        if (b == '\n') ++breaks;
        if (a == '\n' && b == '\0') ++le;
        if (a == '\0' && b == '\n') ++be;
        if (a == '\0' && b == '\0') ++nul_units;
    }
    if (nul_units > 0) return "";
    if (le > 0 && le * 10 >= breaks * 9) return "UTF-16LE";
    if (be > 0 && be * 10 >= breaks * 9) return "UTF-16BE";
    return "";
}

// Whether strfile's index beside a file says it was rotated (strfile -x):
// its header's flags, a big-endian word after the version, the count and
// the two lengths.
bool rotated_index(const std::string& path) {
    const int fd = open((path + ".dat").c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    unsigned char h[24] = {};
    const bool read_whole = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::read(fd, h, sizeof h) == sizeof h;
    close(fd);
    if (!read_whole) return false;
    const auto word = [&](int k) {
        return static_cast<std::uint32_t>(h[4 * k]) << 24 | static_cast<std::uint32_t>(h[4 * k + 1]) << 16 |
               static_cast<std::uint32_t>(h[4 * k + 2]) << 8 | h[4 * k + 3];
    };
    const std::uint32_t version = word(0), flags = word(4);
    return (version == 1 || version == 2) && (flags & 0x4) != 0 && flags < 0x10;
}

void rot13(char* data, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const char c = data[i];
        if (c >= 'a' && c <= 'z') data[i] = static_cast<char>('a' + (c - 'a' + 13) % 26);
        else if (c >= 'A' && c <= 'Z') data[i] = static_cast<char>('A' + (c - 'A' + 13) % 26);
    }
}

bool ends_with(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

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

}  // namespace

long MemorySource::read(char* buf, std::size_t size) {
    const std::size_t n = std::min({size, chunk_, bytes_.size() - at_});
    std::memcpy(buf, bytes_.data() + at_, n);
    at_ += n;
    return static_cast<long>(n);
}

// One input on its way from bytes to quotes: decoded to UTF-8, parted into
// lines, each line to the converter and each quote to the reader.
struct FortuneReader::Input {
    FortuneReader& reader;
    const std::string& name;
    bool rotated;
    bool line_start = true;
    std::string pending;  // the start of a line that may be a delimiter line
    bool last_nul = false;
    std::string error;

    void text(char* data, std::size_t n) {
        if (n == 0) return;
        if (rotated) rot13(data, n);
        // Two NUL bytes in a row are no text: an endless /dev/zero ends here.
        for (const char* z = static_cast<const char*>(std::memchr(data, 0, n)); z;) {
            if ((z == data && last_nul) || (z + 1 < data + n && z[1] == '\0')) {
                error = "cannot read " + name + ": " + kNotText;
                return;
            }
            const char* next = z + 1;
            if (next >= data + n) break;
            z = static_cast<const char*>(std::memchr(next, 0, static_cast<std::size_t>(data + n - next)));
        }
        last_nul = data[n - 1] == '\0';
        const char delimiter = reader.options_.delimiter;
        QuoteConverter& conv = reader.converter_;
        std::size_t i = 0;
        while (i < n) {
            if (line_start) {
                bool delimiter_line = false;
                while (i < n && (!pending.empty() || data[i] == delimiter)) {
                    const char c = data[i];
                    if (pending.empty()) {
                        pending += c;
                        ++i;
                    } else if (c == '\n') {
                        ++i;
                        pending.clear();
                        delimiter_line = true;
                        break;
                    } else if (c == '\r' && pending.size() == 1) {
                        pending += c;
                        ++i;
                    } else {
                        conv.add(pending);
                        pending.clear();
                        line_start = false;
                        break;
                    }
                }
                if (delimiter_line) {
                    reader.quote_done();
                    continue;
                }
                if (i == n) return;
                line_start = false;
            }
            const char* nl = static_cast<const char*>(std::memchr(data + i, '\n', n - i));
            if (!nl) {
                conv.add(std::string_view(data + i, n - i));
                return;
            }
            conv.add(std::string_view(data + i, static_cast<std::size_t>(nl - (data + i))));
            conv.end_line();
            line_start = true;
            i = static_cast<std::size_t>(nl - data) + 1;
        }
    }
    void end() {
        if (!pending.empty()) {
            pending.clear();  // the last line, the delimiter alone
        } else if (!line_start) {
            reader.converter_.end_line();
        }
        reader.quote_done();
        line_start = true;
    }
};

FortuneReader::FortuneReader(ReadOptions options)
    : options_(std::move(options)), converter_(static_cast<std::size_t>(MAXQUOTE) - 1), draw_(options_.seed) {}

FortuneReader::~FortuneReader() = default;

bool FortuneReader::empty() const { return kept_.empty(); }

std::size_t FortuneReader::piece(std::size_t index, std::size_t size) const {
    return size + (index > 0 ? 2 : 0) + (index == static_cast<std::size_t>(QUOTE_NOT_FOUND) ? 1 : 0);
}

bool FortuneReader::repeat_of_kept(const std::string& text, std::uint64_t hash) const {
    const auto [from, to] = kept_by_hash_.equal_range(hash);
    for (auto it = from; it != to; ++it)
        if (it->second->text == text) return true;
    if (from == to) return false;
    // Another text of the same hash: the rare case, looked for one by one.
    return std::any_of(kept_.begin(), kept_.end(), [&](const std::unique_ptr<Kept>& k) { return k->text == text; });
}

bool FortuneReader::remembered(std::uint64_t hash) const {
    if (hashes_.empty()) return false;
    if (hash == 0) hash = 2;
    const std::size_t mask = hashes_.size() - 1;
    for (std::size_t at = (hash * 0x9E3779B97F4A7C15ull) >> 20 & mask;; at = (at + 1) & mask) {
        if (hashes_[at] == hash) return true;
        if (hashes_[at] == 0) return false;
    }
}

void FortuneReader::remember(std::uint64_t hash) {
    if (hash == 0) hash = 2;
    if ((hash_count_ + 1) * 10 > hashes_.size() * 7) {
        if (hashes_.size() >= kMostHashSlots) {
            tally_.repeats_capped = true;
            return;
        }
        std::vector<std::uint64_t> old(hashes_.empty() ? 4096 : hashes_.size() * 2, 0);
        old.swap(hashes_);
        const std::size_t mask = hashes_.size() - 1;
        for (const std::uint64_t h : old) {
            if (h == 0) continue;
            std::size_t at = (h * 0x9E3779B97F4A7C15ull) >> 20 & mask;
            while (hashes_[at] != 0) at = (at + 1) & mask;
            hashes_[at] = h;
        }
    }
    const std::size_t mask = hashes_.size() - 1;
    std::size_t at = (hash * 0x9E3779B97F4A7C15ull) >> 20 & mask;
    while (hashes_[at] != 0) {
        if (hashes_[at] == hash) return;
        at = (at + 1) & mask;
    }
    hashes_[at] = hash;
    ++hash_count_;
    tally_.remembered = static_cast<long>(hash_count_);
}

// The end of a quote: left out blank, as a repeat or too long, else a
// candidate for the collection. A quote that fits is a repeat only when it
// is the very text of one kept, or, of one met but not kept (a sample's
// quote drawn out again, or one past the limit), when its hash is.
void FortuneReader::quote_done() {
    const QuoteConverter::Quote q = converter_.end_quote();
    if (!q.lines || q.blank) return;
    if (q.too_long) {
        if (remembered(q.hash)) {
            ++tally_.repeats;
        } else {
            remember(q.hash);
            ++tally_.too_long;
        }
        return;
    }
    if (repeat_of_kept(converter_.text(), q.hash) || ((options_.shuffle || full_) && remembered(q.hash))) {
        ++tally_.repeats;
        return;
    }
    remember(q.hash);
    ++candidates_;
    take_candidate(q.hash);
}

void FortuneReader::take_candidate(std::uint64_t hash) {
    auto k = std::make_unique<Kept>(Kept{std::move(converter_.text()), converter_.changes(), hash});
    if (!options_.shuffle) {
        if (full_) {
            ++tally_.past_limit;
            return;
        }
        const std::size_t p = piece(kept_.size(), k->text.size());
        if (kept_bytes_ + p > static_cast<std::size_t>(MAXQUOTEFILE)) {
            full_ = true;
            ++tally_.past_limit;
            return;
        }
        kept_bytes_ += p;
        kept_by_hash_.emplace(hash, k.get());
        kept_.push_back(std::move(k));
        return;
    }
    // A sample: each quote draws a number, and the collection takes them
    // in the order of their draws while they fit. Only those that can still
    // be among them are kept: the draws before the first that did not fit.
    k->key = draw_();
    k->order = candidates_;
    const auto before = [](std::uint64_t key_a, std::uint64_t order_a, std::uint64_t key_b, std::uint64_t order_b) {
        return key_a < key_b || (key_a == key_b && order_a < order_b);
    };
    if (!before(k->key, k->order, breaker_key_, breaker_order_)) return;
    const auto at = std::upper_bound(kept_.begin(), kept_.end(), k, [&](const auto& a, const auto& b) {
        return before(a->key, a->order, b->key, b->order);
    });
    kept_by_hash_.emplace(hash, k.get());
    kept_.insert(at, std::move(k));
    std::size_t bytes = 2;
    for (std::size_t i = 0; i < kept_.size(); ++i) {
        bytes += piece(i, kept_[i]->text.size());
        if (bytes > static_cast<std::size_t>(MAXQUOTEFILE)) {
            breaker_key_ = kept_[i]->key;
            breaker_order_ = kept_[i]->order;
            for (std::size_t j = i; j < kept_.size(); ++j) {
                auto [from, to] = kept_by_hash_.equal_range(kept_[j]->hash);
                for (auto it = from; it != to; ++it)
                    if (it->second == kept_[j].get()) {
                        kept_by_hash_.erase(it);
                        break;
                    }
            }
            kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(i), kept_.end());
            break;
        }
    }
}

std::string FortuneReader::collection(long& taken) {
    std::string text = "\n";
    for (std::size_t i = 0; i < kept_.size(); ++i) {
        if (i == static_cast<std::size_t>(QUOTE_NOT_FOUND)) {
            text += '*';
            tally_.empty_999 = true;
        }
        if (i > 0) text += "* ";
        text += kept_[i]->text;
        const QuoteChanges& c = kept_[i]->changes;
        tally_.changes.stars += c.stars;
        tally_.changes.controls += c.controls;
        tally_.changes.overstrikes += c.overstrikes;
        tally_.changes.escapes += c.escapes;
    }
    taken = static_cast<long>(kept_.size());
    if (options_.shuffle) tally_.past_limit = static_cast<long>(candidates_) - taken;
    return text + "*";
}

std::string FortuneReader::take(const std::string& name) {
    if (name != "-") return take_path(name);
    struct stat st {};
    if (fstat(STDIN_FILENO, &st) != 0) return failed("standard input", errno);
    if (S_ISBLK(st.st_mode) || (S_ISCHR(st.st_mode) && !isatty(STDIN_FILENO)))
        return std::string("cannot read standard input: it is a ") +
               (S_ISBLK(st.st_mode) ? "block" : "character") + " device, not a file of quotes";
    if (!seen_.insert({st.st_dev, st.st_ino}).second && S_ISREG(st.st_mode)) {
        ++tally_.named_twice;
        return "";
    }
    FdSource source(STDIN_FILENO, S_ISREG(st.st_mode));
    return take_source(source, "standard input", S_ISREG(st.st_mode));
}

std::string FortuneReader::take_path(const std::string& path) {
    if (ends_with(path, ".dat")) {
        ++tally_.indexes;
        return "";
    }
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return failed(path, errno);
    if (S_ISDIR(st.st_mode)) return take_folder(path);
    // A device is never opened: it may have no end, and opening some acts.
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return "cannot read " + path + ": it is a " + (S_ISBLK(st.st_mode) ? "block" : "character") +
               " device, not a file of quotes";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || fstat(fd, &st) != 0) {
        const int error = errno;
        if (fd >= 0) close(fd);
        return failed(path, error);
    }
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) {
        close(fd);
        return "cannot read " + path + ": it is not a file of quotes";
    }
    if (!seen_.insert({st.st_dev, st.st_ino}).second) {
        close(fd);
        ++tally_.named_twice;
        return "";
    }
    bool rotated = false;
    if (S_ISREG(st.st_mode)) {
        rotated = rotated_index(path);
        if (!rotated) {
            // A link (fortunes-es's .u8) has its index beside what it names.
            if (char* real = realpath(path.c_str(), nullptr)) {
                rotated = rotated_index(real);
                std::free(real);
            }
        }
    }
    FdSource source(fd, S_ISREG(st.st_mode));
    std::string error = take_source(source, path, S_ISREG(st.st_mode), rotated);
    close(fd);
    return error;
}

// A folder's fortune files in name order: regular files and links to them,
// neither hidden files nor strfile indexes nor the folders inside it.
std::string FortuneReader::take_folder(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return failed(folder, errno);
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    const std::string prefix = ends_with(folder, "/") ? folder : folder + "/";
    std::vector<std::string> files;
    std::set<std::pair<dev_t, ino_t>> distinct;
    for (const std::string& name : names) {
        struct stat st {};
        const std::string path = prefix + name;
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        files.push_back(path);
        if (!ends_with(path, ".dat")) distinct.insert({st.st_dev, st.st_ino});
    }
    long reached = 0;
    for (const std::string& path : files) {
        const bool was_full = full_;
        const long before = tally_.named_twice;
        if (std::string error = take_path(path); !error.empty()) return error;
        if (!ends_with(path, ".dat") && tally_.named_twice == before) ++reached;
        if (!was_full && full_ && !options_.shuffle)
            tally_.folders_cut.push_back(std::to_string(reached) + " of the " + std::to_string(distinct.size()) +
                                         " files of " + folder);
    }
    return "";
}

std::string FortuneReader::take_source(ByteSource& raw, const std::string& name, bool regular, bool rotated) {
    // Once the first quotes fill the collection, an input that may have no
    // end is read no further: nothing more of it could be taken.
    const auto read_on = [&] {
        if (regular || options_.shuffle || !full_) return true;
        tally_.not_read_on.push_back(name);
        return false;
    };
    if (!read_on()) return "";
    if (rotated) tally_.rotated.push_back(name);
    std::string head(4096, '\0');
    std::size_t head_size = 0;
    while (head_size < 6) {
        const long n = raw.read(head.data() + head_size, head.size() - head_size);
        if (n < 0) return failed(name, errno);
        if (n == 0) break;
        head_size += static_cast<std::size_t>(n);
    }
    head.resize(head_size);
    const bool gzip = head.compare(0, 2, "\x1F\x8B") == 0;
    Replay replay(raw, head);
    std::unique_ptr<GzipSource> inflated;
    ByteSource* source = &replay;
    if (gzip) {
        inflated = std::make_unique<GzipSource>(replay);
        source = inflated.get();
    }
    const auto read_error = [&] {
        if (inflated && inflated->damaged()) return "cannot read " + name + ": it is gzip-compressed but damaged or cut short";
        return failed(name, errno);
    };

    // The first bytes, as many as a fortune file has as a rule: its
    // encoding is told from them, or from all of it when they are all.
    // Its buffer grows as far as an input needs, and is kept for the next.
    if (look_.size() < kChunk) look_.resize(kChunk);
    std::size_t look_size = 0;
    bool whole = false;
    for (;;) {
        if (look_size == look_.size()) {
            if (look_.size() >= kLookAhead) break;
            look_.resize(std::min(kLookAhead, look_.size() * 2));
        }
        const long n = source->read(look_.data() + look_size, look_.size() - look_size);
        if (n < 0) return read_error();
        if (n == 0) {
            whole = true;
            break;
        }
        look_size += static_cast<std::size_t>(n);
    }
    char* const look_data = look_.data();
    const std::string_view look(look_data, look_size);
    if (gzip && look.compare(0, 2, "\x1F\x8B") == 0)
        return "cannot read " + name + ": it is gzip-compressed twice; give it uncompressed once, as in gzip -dc " +
               name + " | zidodi-quotes import -";
    for (const Compression& c : kOtherCompressions)
        if (look.compare(0, c.magic.size(), c.magic) == 0)
            return "cannot read " + name + ": it is " + c.name + "-compressed" + (gzip ? " inside gzip" : "") +
                   "; give it uncompressed, as in " + (gzip ? "gzip -dc " + name + " | " + c.undo : c.undo + (" " + name)) +
                   " | zidodi-quotes import -";

    Input input{*this, name, rotated, true, {}, false, {}};
    std::string& chunk = chunk_;
    if (chunk.size() < kChunk) chunk.resize(kChunk);
    // The bytes after the look-ahead, chunk by chunk, through decode.
    const auto stream = [&](auto&& decode) -> std::string {
        for (;;) {
            if (!read_on()) return "";
            const long n = source->read(chunk.data(), chunk.size());
            if (n < 0) return read_error();
            if (n == 0) return "";
            if (std::string error = decode(chunk.data(), static_cast<std::size_t>(n)); !error.empty()) return error;
            if (!input.error.empty()) return input.error;
        }
    };

    std::string from = options_.encoding.value_or("");
    std::size_t skip = 0;
    if (from.empty()) {
        if (look.compare(0, 2, "\xFF\xFE") == 0 || look.compare(0, 2, "\xFE\xFF") == 0) {
            from = look[0] == '\xFF' ? "UTF-16LE" : "UTF-16BE";
            skip = 2;
            tally_.utf16.push_back(name + " (" + from + ")");
        } else if (from = utf16_without_mark(look); !from.empty()) {
            tally_.utf16_guessed.push_back(name + " (" + from + ")");
        }
    }
    if (!from.empty()) {
        // Any encoding iconv knows, converted as it streams.
        const iconv_t cd = iconv_open("UTF-8", from.c_str());
        if (cd == reinterpret_cast<iconv_t>(-1)) return "cannot read " + name + ": iconv does not know " + from;
        std::string carry, out(kChunk * 4 + 64, '\0');
        std::uint64_t offset = 0;  // input bytes converted
        bool first = true;
        const auto convert = [&](const char* data, std::size_t n, bool last) -> std::string {
            carry.append(data, n);
            char* in = carry.data();
            std::size_t in_left = carry.size();
            for (;;) {
                char* next = out.data();
                std::size_t room = out.size();
                const std::size_t done = iconv(cd, in_left ? &in : nullptr, &in_left, &next, &room);
                const int error = errno;
                std::size_t made = static_cast<std::size_t>(next - out.data());
                if (last && done != static_cast<std::size_t>(-1) && in_left == 0) {
                    char* shift = next;
                    iconv(cd, nullptr, nullptr, &shift, &room);  // a stateful encoding's closing shift
                    made = static_cast<std::size_t>(shift - out.data());
                }
                std::size_t from_at = 0;
                if (first && made >= 3 && std::string_view(out.data(), 3) == kByteOrderMark) from_at = 3;
                if (made > 0) first = false;
                input.text(out.data() + from_at, made - from_at);
                if (!input.error.empty()) return input.error;
                if (done != static_cast<std::size_t>(-1) && in_left == 0) break;
                if (done == static_cast<std::size_t>(-1) && error == E2BIG) continue;
                if (done == static_cast<std::size_t>(-1) && error == EINVAL && !last) break;
                const std::uint64_t at = offset + (carry.size() - in_left);
                return "cannot read " + name + " as " + from + ": " +
                       (error == EINVAL ? std::string("it ends inside a character")
                                        : "byte " + std::to_string(at) + " is not " + from + " text");
            }
            offset += carry.size() - in_left;
            carry.erase(0, carry.size() - in_left);
            return "";
        };
        std::string error = convert(look.data() + std::min(skip, look.size()), look.size() - std::min(skip, look.size()), whole);
        if (error.empty() && !whole) {
            error = stream([&](const char* data, std::size_t n) { return convert(data, n, false); });
            if (error.empty()) error = convert("", 0, true);
        }
        iconv_close(cd);
        if (!error.empty()) return error;
        input.end();
        return "";
    }

    // Text of one-byte characters has no NUL bytes but by mistake; one in
    // eight is UTF-16 of Latin letters whose line breaks did not tell it.
    const std::string_view sample = look.substr(0, 65536);
    std::size_t nuls = 0;
    for (const char* z = sample.data(); (z = static_cast<const char*>(std::memchr(z, 0, sample.size() -
                                                                                     static_cast<std::size_t>(z - sample.data()))));
         ++z)
        ++nuls;
    if (!sample.empty() && nuls * 8 >= sample.size()) return "cannot read " + name + ": " + kNotText;

    // UTF-8 when it all is, else Windows-1252: told from all of it, read
    // again when the input can be; a pipe longer than the look-ahead is
    // taken as UTF-8 if that much of it is, and its first byte that is not
    // stops it with a word on --encoding.
    Utf8Check check;
    check.feed(look);
    bool utf8 = !check.bad;
    bool cut = false;
    bool again = false;
    if (utf8 && whole) {
        utf8 = check.finish(cut);
    } else if (utf8 && source->rewind()) {
        // Checked from the start to its end, then read from the start.
        check = Utf8Check{};
        for (;;) {
            const long n = source->read(chunk.data(), chunk.size());
            if (n < 0) return read_error();
            if (n == 0) break;
            check.feed(std::string_view(chunk.data(), static_cast<std::size_t>(n)));
            if (check.bad) break;
        }
        if (!check.bad) utf8 = check.finish(cut);
        else utf8 = false;
        if (!source->rewind()) return failed(name, errno);
        again = true;
    }
    if (!utf8) {
        tally_.converted.push_back(name);
        const auto as_1252 = [&](const char* data, std::size_t n) {
            std::string text = utf8_from_windows_1252(std::string_view(data, n));
            input.text(text.data(), text.size());
            return std::string();
        };
        if (!again) as_1252(look.data(), look.size());
        if (!input.error.empty()) return input.error;
        if (again || !whole)
            if (std::string error = stream(as_1252); !error.empty()) return error;
        input.end();
        return "";
    }
    bool first = true;
    const auto as_utf8 = [&](char* data, std::size_t n) {
        if (first && n >= 3 && std::string_view(data, 3) == kByteOrderMark) {
            data += 3;
            n -= 3;
        }
        first = false;
        input.text(data, n);
    };
    if (!again) as_utf8(look_data, look_size);
    if (!input.error.empty()) return input.error;
    if (again || !whole) {
        Utf8Check& live = check;
        const bool pipe = !again;
        std::string error = stream([&](char* data, std::size_t n) -> std::string {
            if (pipe) {
                live.feed(std::string_view(data, n));
                if (live.bad)
                    return "cannot read " + name + ": byte " + std::to_string(live.offset) +
                           " is not UTF-8, though its first " + std::to_string(kLookAhead >> 20) +
                           " MiB were; name its encoding with --encoding";
            }
            as_utf8(data, n);
            return "";
        });
        if (!error.empty()) return error;
        if (pipe) cut = !live.carry.empty();
    }
    if (cut) {
        // A download cut off inside the last character: the rest is UTF-8.
        converter_.drop_partial();
        tally_.cut_short.push_back(name);
    }
    input.end();
    return "";
}
