// Reading and writing fortune files, and the changes a fortune quote needs
// before the window can show it.
#include "fortune.h"

#include "platform/kernel.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace {

constexpr std::string_view kStarStandIn = "\xE2\x88\x97";  // U+2217, looks like '*' and parts nothing

// One trailing CR is ignored, so "%\r" from a CRLF file counts as a delimiter line, while "%%" and
// "% " do not.
bool delimiter_line(std::string_view line, char delimiter) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line.size() == 1 && line[0] == delimiter;
}

// Accented letters that old files typed as letter, backspace, accent.
struct Accent {
    char mark;
    // letters and accented run in step: the letter found at index 1 takes accented[1]. The order
    // must match, and no row may pass 12 letters; shorter rows leave empty views at the end.
    std::string_view letters;
    std::array<std::string_view, 12> accented;
};
// The '"' row has a small y but no capital Y, so its capitals start at index 6 and the row holds
// 11 pairs.
constexpr std::array<Accent, 6> kAccents = {{
    {'\'', "aeiouyAEIOUY", {"á", "é", "í", "ó", "ú", "ý", "Á", "É", "Í", "Ó", "Ú", "Ý"}},
    {'`', "aeiouAEIOU", {"à", "è", "ì", "ò", "ù", "À", "È", "Ì", "Ò", "Ù"}},
    {'^', "aeiouAEIOU", {"â", "ê", "î", "ô", "û", "Â", "Ê", "Î", "Ô", "Û"}},
    {'"', "aeiouyAEIOU", {"ä", "ë", "ï", "ö", "ü", "ÿ", "Ä", "Ë", "Ï", "Ö", "Ü"}},
    {'~', "anoANO", {"ã", "ñ", "õ", "Ã", "Ñ", "Õ"}},
    {',', "cC", {"ç", "Ç"}},
}};

// Gives an empty view when the two make no accented letter. With mark '~' and letter 'n', the
// index is 1 and the result "ñ".
std::string_view accented(std::string_view mark, std::string_view letter) {
    if (mark.size() != 1 || letter.size() != 1) return {};
    for (const Accent& a : kAccents) {
        const std::size_t at = a.letters.find(letter[0]);
        if (a.mark == mark[0] && at != std::string_view::npos) return a.accented[at];
    }
    return {};
}

// A character of more than one byte counts as a letter whatever it is. The cast is needed because
// isalnum() is undefined for negative values.
bool letter_or_digit(std::string_view c) {
    return c.size() > 1 || (c.size() == 1 && std::isalnum(static_cast<unsigned char>(c[0])));
}

// What one character struck over another prints.
std::string_view overstruck(std::string_view under, std::string_view over) {
    // An underscore underlines: the other character survives whichever of the two was typed first.
    if (under == "_") return over;
    if (over == "_") return under;
    // Both orders are tried, since the accent may be typed before or after its letter.
    if (const std::string_view a = accented(under, over); !a.empty()) return a;
    if (const std::string_view a = accented(over, under); !a.empty()) return a;
    // The later character wins, except that punctuation does not replace a letter or digit: '/'
    // over 'a' leaves 'a', 'b' over 'a' gives 'b'.
    return letter_or_digit(over) || !letter_or_digit(under) ? over : under;
}

// Eight bytes of plain ASCII text in a row: none below 0x20, none 0x7F,
// '*' or from 0x80 up.
bool plain_ascii8(const unsigned char* p) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    std::uint64_t w;
    // The copy lets p have any alignment.
    std::memcpy(&w, p, 8);
    if (w & kHigh) return false;
    // Taking 0x20 from each byte sets the high bit of those below it: 0x1F becomes 0xFF, 0x20
    // becomes 0. A borrow can disturb a neighbour only when some byte has already failed, so the
    // test of the whole word against zero stays exact.
    const std::uint64_t below_space = (w - kOnes * 0x20) & ~w & kHigh;
    // The XOR turns a matching byte into zero, and the next line finds zero bytes by the same
    // borrow.
    const std::uint64_t del = w ^ (kOnes * 0x7F), star = w ^ (kOnes * '*');
    return (below_space | ((del - kOnes) & ~del & kHigh) | ((star - kOnes) & ~star & kHigh)) == 0;
}

}  // namespace

// The seed lets absorb() chain blocks, each starting from the hash before it. The length goes in
// first, so that "a" and "a" with a zero byte after it start apart although their tails are equal.
std::uint64_t text_hash(std::string_view bytes, std::uint64_t seed) {
    constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
    std::uint64_t h = seed ^ (bytes.size() * kMul);
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, bytes.data() + i, 8);
        h = (h ^ w) * kMul;
        h ^= h >> 29;
    }
    std::uint64_t tail = 0;
    for (std::size_t k = 0; i + k < bytes.size(); ++k)
        tail |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i + k])) << (8 * k);
    h = (h ^ tail) * kMul;
    // The last mix of MurmurHash3: every bit of the input reaches every bit.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

QuoteConverter::QuoteConverter(std::size_t limit) : limit_(limit) {}

// Runs at the first add() or end_line() of a quote, not in end_quote(), so the text and changes of
// a finished quote can still be read until the next one begins.
void QuoteConverter::reset() {
    quote_.clear();
    line_.clear();
    cells_.clear();
    cells_mode_ = false;
    column_ = 0;
    state_ = State::Text;
    pending_cr_ = false;
    partial_size_ = partial_needs_ = 0;
    lines_ = too_long_ = nonblank_ = false;
    hash_ = 0;
    block_.clear();
    changes_ = {};
}

// Takes a piece of a line without its '\n', cut anywhere, even inside a character or an escape:
// partial_, state_ and pending_cr_ carry over to the next call. A '\n' given here would be dropped
// as a control; lines end through end_line().
void QuoteConverter::add(std::string_view part) {
    if (!lines_) {
        reset();
        lines_ = true;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(part.data());
    const std::size_t n = part.size();
    std::size_t i = 0;
    while (i < n) {
        if (partial_needs_ > 0) {
            // The rest of a character the last part cut.
            if ((p[i] & 0xC0) != 0x80) {
                // Not UTF-8 after all: the lead byte goes as a control.
                ++changes_.controls;
                // The byte is not consumed: the next pass looks at it afresh as the start of a
                // character.
                partial_needs_ = partial_size_ = 0;
                continue;
            }
            partial_[partial_size_++] = static_cast<char>(p[i++]);
            if (partial_size_ == partial_needs_) {
                partial_needs_ = 0;
                const std::string_view c(partial_, partial_size_);
                // The mask strips the length bits of the lead byte. For C3 A9 it is 0x1F, leaving
                // 3, and (3 << 6) | 0x29 is U+00E9.
                std::uint32_t cp = static_cast<unsigned char>(c[0]) & (0xFF >> (partial_size_ + 1));
                for (std::size_t k = 1; k < c.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(c[k]) & 0x3F);
                character(cp, partial_, partial_size_);
            }
            continue;
        }
        // Runs are copied whole only where no character needs its own step: a pending CR must be
        // settled by character(), and in cells mode each character has its own column.
        if (state_ == State::Text && !pending_cr_ && !cells_mode_) {
            // Plain text as it stands, in one go: printable ASCII but '*',
            // and every character from U+00A0 up.
            std::size_t j = i;
            // A C2 byte before one below 0xA0 is a C1 control and stops the run, so that
            // character() can act on it.
            while (j < n) {
                if (j + 8 <= n && plain_ascii8(p + j)) {
                    j += 8;
                    continue;
                }
                const unsigned char b = p[j];
                if (b >= 0x20 && b < 0x7F && b != '*') {
                    ++j;
                } else if (b >= 0x80 && !(b == 0xC2 && j + 1 < n && p[j + 1] < 0xA0)) {
                    const std::size_t k = utf8_char_length(p + j, n - j);
                    if (k == 0) break;
                    j += k;
                } else {
                    break;
                }
            }
            if (j > i) {
                line_.append(part.data() + i, j - i);
                i = j;
                if (line_.size() > 4 * limit_) overflow();
                continue;
            }
        }
        const unsigned char b = p[i];
        if (b < 0x80) {
            const char c = static_cast<char>(b);
            ++i;
            character(b, &c, 1);
            continue;
        }
        if (const std::size_t k = utf8_char_length(p + i, n - i); k > 0) {
            std::uint32_t cp = b & (0xFF >> (k + 1));
            for (std::size_t m = 1; m < k; ++m) cp = (cp << 6) | (p[i + m] & 0x3F);
            character(cp, part.data() + i, k);
            i += k;
            continue;
        }
        const std::size_t needs = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
        // A character is cut only if all the bytes left in the part continue it. With E2 88 at the
        // end, three are needed and two are there, so it waits; with E2 41 the E2 is dropped as a
        // control.
        bool cut = needs > 0 && i + needs > n;
        for (std::size_t m = i + 1; cut && m < n; ++m) cut = (p[m] & 0xC0) == 0x80;
        ++i;
        if (!cut) {
            ++changes_.controls;  // not UTF-8: the reader never gives it
            continue;
        }
        // The rest of this character comes with the next part.
        partial_[0] = static_cast<char>(b);
        // Only the lead byte is stored here; continuation bytes already in this part are gathered
        // at the top of the loop.
        partial_size_ = 1;
        partial_needs_ = needs;
    }
}

// Moves the escape state on by one character. One that cannot continue a sequence is passed in
// again after the state has changed, so it is not lost. This ends after two such calls at most:
// StringEscape to Escape, then Escape to Text.
void QuoteConverter::character(std::uint32_t cp, const char* bytes, std::size_t n) {
    if (pending_cr_) {
        // A CR with more after it on its line returns the carriage: dropped.
        pending_cr_ = false;
        ++changes_.controls;
    }
    const auto c1_control = [](std::uint32_t c) { return c >= 0x80 && c < 0xA0; };
    switch (state_) {
    case State::Text:
        in_text(cp, bytes, n);
        return;
    case State::Escape:
        if (cp >= 0x20 && cp <= 0x2F) {
            state_ = State::Nf;
        } else if (cp == '[') {
            state_ = State::Csi;
        } else if (cp == ']' || cp == 'P' || cp == 'X' || cp == '^' || cp == '_') {
            start_string(cp == ']');
        } else if (cp == 'N' || cp == 'O') {
            state_ = State::Single;
        } else if (cp >= 0x30 && cp <= 0x7E) {
            sequence_done();  // Fp, Fe, Fs: ESC and one byte
        } else {
            // ESC before what no escape holds: the ESC alone goes.
            ++changes_.controls;
            state_ = State::Text;
            character(cp, bytes, n);
        }
        return;
    case State::Csi:
    case State::CsiIntermediate:
        // Parameter bytes may come only before intermediates. In ESC [ 3 1 m, '3' and '1' are
        // passed over and 'm' ends the sequence, counted as one escape.
        if (state_ == State::Csi && cp >= 0x30 && cp <= 0x3F) return;
        if (cp >= 0x20 && cp <= 0x2F) {
            state_ = State::CsiIntermediate;
        } else if (cp >= 0x40 && cp <= 0x7E) {
            sequence_done();
        } else {
            cut_short();
            character(cp, bytes, n);
        }
        return;
    case State::Nf:
        if (cp >= 0x20 && cp <= 0x2F) return;
        if (cp >= 0x30 && cp <= 0x7E) {
            sequence_done();
        } else {
            cut_short();
            character(cp, bytes, n);
        }
        return;
    case State::String:
        // BEL ends only a string begun as an OSC; in the other strings it is swallowed like their
        // text.
        if ((cp == 0x07 && osc_) || cp == 0x9C) {
            sequence_done();
        } else if (cp == 0x1B) {
            state_ = State::StringEscape;
        } else if (cp == '\r' || c1_control(cp)) {
            // A CR ends the string and then becomes pending, so an unfinished string does not eat
            // the CR of its line's end.
            cut_short();
            character(cp, bytes, n);
        }
        return;
    case State::StringEscape:
        if (cp == '\\') {
            sequence_done();
        } else {
            // Another escape begins: the string ends short before it.
            cut_short();
            // Must follow cut_short(), which sets Text. ESC ] a ESC [ 1 m thus counts as two
            // escapes.
            state_ = State::Escape;
            character(cp, bytes, n);
        }
        return;
    case State::Single:
        if (cp >= 0x20 && cp != 0x7F && !c1_control(cp)) {
            sequence_done();  // the one character a single shift takes
        } else {
            cut_short();
            character(cp, bytes, n);
        }
        return;
    }
}

void QuoteConverter::in_text(std::uint32_t cp, const char* bytes, std::size_t n) {
    if (cp == 0x1B) {
        state_ = State::Escape;
    } else if (cp == '\b') {
        backspace();
    } else if (cp == '\r') {
        // Whether the CR stays depends on what follows: character() drops it, end_line() keeps it.
        pending_cr_ = true;
    } else if (cp == '\t') {
        put(bytes, n);
    } else if (cp < 0x20 || cp == 0x7F) {
        ++changes_.controls;
    } else if (cp >= 0x80 && cp < 0xA0) {
        c1(cp);
    } else if (cp == '*') {
        ++changes_.stars;
        put(kStarStandIn.data(), kStarStandIn.size());
    } else {
        put(bytes, n);
    }
}

// A C1 control in its one-character form: the same as ESC and its Fe byte.
void QuoteConverter::c1(std::uint32_t cp) {
    // The code less 0x40 is the Fe byte: 0x9B stands for ESC [, as 0x5B is '['. Codes that open
    // nothing here count as controls, though their ESC form counts as an escape.
    switch (cp) {
    case 0x9B: state_ = State::Csi; break;
    case 0x9D: start_string(true); break;
    case 0x90: case 0x98: case 0x9E: case 0x9F: start_string(false); break;
    case 0x8E: case 0x8F: state_ = State::Single; break;
    default: ++changes_.controls;
    }
}

void QuoteConverter::start_string(bool osc) {
    state_ = State::String;
    osc_ = osc;
}

void QuoteConverter::sequence_done() {
    ++changes_.escapes;
    state_ = State::Text;
}

// Counts what was read of the sequence as one escape; the character that broke it is left for the
// caller.
void QuoteConverter::cut_short() {
    ++changes_.escapes;
    state_ = State::Text;
}

void QuoteConverter::put(const char* bytes, std::size_t n) {
    if (!cells_mode_) {
        line_.append(bytes, n);
        if (line_.size() > 4 * limit_) overflow();
        return;
    }
    const std::string_view c(bytes, n);
    if (column_ < cells_.size()) {
        // cells_[k] is the byte offset in line_ of the character in column k; the last one runs to
        // the end of the line.
        const std::size_t at = cells_[column_];
        const std::size_t end = column_ + 1 < cells_.size() ? cells_[column_ + 1] : line_.size();
        // A copy, because overstruck() may return a view of it and its old size is still needed
        // after line_ changes.
        const std::string under = line_.substr(at, end - at);
        const std::string_view shown = overstruck(under, c);
        if (shown != under) {
            line_.replace(at, end - at, shown);
            // Signed, since the character may grow or shrink: 'e' made "é" moves every later
            // offset by +1, "é" struck over with 'x' by -1.
            const auto delta = static_cast<std::int64_t>(shown.size()) - static_cast<std::int64_t>(under.size());
            for (std::size_t k = column_ + 1; k < cells_.size(); ++k)
                cells_[k] = static_cast<std::uint32_t>(static_cast<std::int64_t>(cells_[k]) + delta);
        }
        // Counted even when the text stays the same, as with bold typed as a letter over itself.
        ++changes_.overstrikes;
    } else {
        cells_.push_back(static_cast<std::uint32_t>(line_.size()));
        line_.append(c);
    }
    ++column_;
    if (line_.size() > 4 * limit_) overflow();
}

// Erases nothing: it moves the column back so that the next put() strikes over what is there. The
// first one on a line builds the columns, skipping UTF-8 continuation bytes. At column 0 it is
// dropped as a control.
void QuoteConverter::backspace() {
    if (!cells_mode_) {
        // The columns of the line so far, one per character.
        cells_.clear();
        for (std::size_t k = 0; k < line_.size(); ++k)
            if ((static_cast<unsigned char>(line_[k]) & 0xC0) != 0x80) cells_.push_back(static_cast<std::uint32_t>(k));
        column_ = cells_.size();
        cells_mode_ = true;
    }
    if (column_ > 0) {
        --column_;
    } else {
        ++changes_.controls;
    }
}

// The quote cannot fit: from here only its hash is kept, and a line is
// kept only as far as a few times the limit, so that an endless line
// needs no more memory than a short one.
void QuoteConverter::overflow() {
    if (!too_long_) {
        too_long_ = true;
        // The finished lines go in before the current one, so the hash follows the order of the
        // text.
        absorb(quote_);
        quote_.clear();
    }
    absorb(line_);
    line_.clear();
    cells_.clear();
    cells_mode_ = false;
    column_ = 0;
}

// Hashed in blocks of a fixed size, so that the hash is the text's
// whatever pieces it came in.
void QuoteConverter::absorb(std::string_view text) {
    if (text.empty()) return;
    if (!nonblank_) nonblank_ = !blank_quote(text);
    while (!text.empty()) {
        const std::size_t n = std::min(text.size(), kHashBlock - block_.size());
        block_.append(text.substr(0, n));
        text.remove_prefix(n);
        if (block_.size() == kHashBlock) {
            hash_ = text_hash(block_, hash_);
            block_.clear();
        }
    }
}

void QuoteConverter::end_line() {
    if (!lines_) {
        reset();
        lines_ = true;
    }
    if (partial_needs_ > 0) ++changes_.controls;  // a character cut short: not UTF-8
    partial_needs_ = partial_size_ = 0;
    // An ESC inside a string counts twice, here as a control and below as an escape for the string
    // it left open.
    if (state_ == State::Escape || state_ == State::StringEscape) ++changes_.controls;  // the ESC alone
    if (state_ != State::Text && state_ != State::Escape) ++changes_.escapes;  // cut short by the line's end
    state_ = State::Text;
    // Only a CR right before the line's end gets here, so CRLF survives.
    if (pending_cr_) line_ += '\r';
    pending_cr_ = false;
    line_ += '\n';
    cells_.clear();
    cells_mode_ = false;
    column_ = 0;
    if (too_long_) {
        absorb(line_);
    } else {
        quote_ += line_;
        // A quote of exactly limit_ bytes still fits, counting the '\n' added to its last line.
        if (quote_.size() > limit_) {
            too_long_ = true;
            absorb(quote_);
            quote_.clear();
        }
    }
    line_.clear();
}

QuoteConverter::Quote QuoteConverter::end_quote() {
    Quote q;
    if (!lines_) return q;
    // Finishes a last line that end_line() was not called for.
    if (!line_.empty() || state_ != State::Text || pending_cr_ || partial_needs_ > 0) end_line();
    q.lines = true;
    q.too_long = too_long_;
    if (too_long_) {
        q.blank = !nonblank_;
        // The lowest bit tells the kinds apart: odd for a quote too long to keep, even for one
        // kept, so the two never share a hash.
        q.hash = text_hash(block_, hash_) | 1;
    } else {
        q.blank = blank_quote(quote_);
        q.hash = text_hash(quote_) & ~std::uint64_t{1};
    }
    lines_ = false;
    return q;
}

std::string collection_quote(std::string_view quote, QuoteChanges& changes) {
    // The limit is as good as none, yet small enough that 4 * limit_ does not wrap round.
    QuoteConverter converter(std::string::npos / 8);
    while (!quote.empty()) {
        const std::size_t end = quote.find('\n');
        converter.add(quote.substr(0, end));
        converter.end_line();
        // A last line without '\n' is taken whole, and end_line() gives it one.
        quote.remove_prefix(end == std::string_view::npos ? quote.size() : end + 1);
    }
    converter.end_quote();
    changes = converter.changes();
    return std::move(converter.text());
}

// An empty quote is blank too; other control characters, such as a form feed, are not.
bool blank_quote(std::string_view quote) {
    return quote.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

bool has_delimiter_line(std::string_view text, char delimiter) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (delimiter_line(text.substr(0, end), delimiter)) return true;
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return false;
}

// Quotes "a" and "b\n" become "a\n%\nb\n%\n". A quote with a line of '%' alone would be parted in
// two, so the caller must leave those out first, as run_export() does.
std::string fortune_text(const std::vector<std::string>& quotes) {
    std::string out;
    for (const std::string& q : quotes) {
        out += q;
        if (!q.empty() && q.back() != '\n') out += '\n';
        out += "%\n";
    }
    return out;
}
