// Fortune files, the quote format of Unix systems: quotes parted by a line
// that holds only a delimiter ('%' as a rule), indexed by strfile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What putting a quote in the collection's terms changed.
struct QuoteChanges {
    long stars = 0;        // '*' written as U+2217
    long controls = 0;     // control characters dropped
    long overstrikes = 0;  // backspace overstrikes resolved to one letter
    long escapes = 0;      // terminal control functions (colours, titles and the like) removed
};

// A fortune quote (UTF-8) put in the collection's terms as it streams in,
// line by line, in pieces of any size, cut anywhere (inside a character or
// a control function too):
//   - each backspace overstrike becomes the letter it prints (underlined,
//     bold or accented);
//   - a '*', which would part the quote, becomes U+2217;
//   - every terminal control function goes whole: CSI (ESC [ or U+009B,
//     parameters, intermediates, a final byte: colours); the control strings
//     OSC (ESC ] or U+009D, ended by ST or BEL: titles, links), DCS (ESC P,
//     U+0090), SOS (ESC X, U+0098), PM (ESC ^, U+009E) and APC (ESC _,
//     U+009F), ended by ST (ESC \ or U+009C); SS2 and SS3 (ESC N, ESC O,
//     U+008E, U+008F) with the one character they take; the nF escapes
//     (ESC, intermediates 0x20-0x2F, a final 0x30-0x7E: ESC ( B); and the
//     two-byte Fp, Fe and Fs escapes (ESC 7, ESC c). One cut short ends
//     where its form ends: at the first byte its form cannot hold (which
//     stays, to be read on its own), a control string at the end of its
//     line at the latest;
//   - other control characters go, the C1 controls U+0080-U+009F among
//     them; tabs and line breaks (LF or CR LF) stay.
// It keeps no more of a quote than the collection can take: one that grows
// past limit bytes is only marked too long, and of the rest only a hash is
// kept, so that the same quote met again is still known.
class QuoteConverter {
public:
    explicit QuoteConverter(std::size_t limit);

    // Part of a line, without its line break.
    void add(std::string_view part);
    // The end of the line: its line break (CR LF when it ended in CR).
    void end_line();

    struct Quote {
        bool lines = false;     // any line was given: there is a quote
        bool blank = true;      // it shows nothing: blanks and line breaks alone
        bool too_long = false;  // its text passed the limit; text() is not kept
        std::uint64_t hash = 0;  // of its text: even when it fits, odd when too long
    };
    // Ends the quote and tells what it was; text() and changes() keep it
    // until the next line is given.
    Quote end_quote();

    // Forgets a character cut short at the very end of the input.
    void drop_partial() { partial_needs_ = partial_size_ = 0; }

    std::string& text() { return quote_; }
    const QuoteChanges& changes() const { return changes_; }

private:
    enum class State : unsigned char { Text, Escape, Csi, CsiIntermediate, Nf, String, StringEscape, Single };
    void character(std::uint32_t cp, const char* bytes, std::size_t n);
    void in_text(std::uint32_t cp, const char* bytes, std::size_t n);
    void c1(std::uint32_t cp);
    void start_string(bool osc);
    void sequence_done();
    void cut_short();
    void put(const char* bytes, std::size_t n);
    void backspace();
    void overflow();
    void absorb(std::string_view text);
    void reset();

    std::size_t limit_;
    std::string quote_;  // the lines ended so far, while they fit
    std::string line_;   // the line being read, in the collection's terms
    std::vector<std::uint32_t> cells_;  // where each column of line_ starts, once a backspace came
    bool cells_mode_ = false;
    std::size_t column_ = 0;
    State state_ = State::Text;
    bool osc_ = false;        // the control string may also end with BEL
    bool pending_cr_ = false;  // a CR, which is a line break only when the line ends right after it
    char partial_[4] = {};     // a character cut between two parts
    std::size_t partial_size_ = 0, partial_needs_ = 0;
    bool lines_ = false;
    bool too_long_ = false;
    bool nonblank_ = false;   // of a quote too long: anything but blanks seen
    static constexpr std::size_t kHashBlock = 256;
    std::uint64_t hash_ = 0;  // of a quote too long: its text so far, but for
    std::string block_;       // the last bytes, hashed once a whole block
    QuoteChanges changes_;
};

// The length of the valid UTF-8 character at p (avail bytes there), 0 when
// none starts there or it is cut short: utf8_sequence_length's rules, inline
// for the reader's loops.
inline std::size_t utf8_char_length(const unsigned char* p, std::size_t avail) {
    const unsigned char b = p[0];
    if (b < 0x80) return 1;
    if (b < 0xC2) return 0;
    if (b < 0xE0) return avail >= 2 && (p[1] & 0xC0) == 0x80 ? 2 : 0;
    if (b < 0xF0) {
        if (avail < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return 0;
        if (b == 0xE0 && p[1] < 0xA0) return 0;  // overlong
        if (b == 0xED && p[1] >= 0xA0) return 0;  // a surrogate
        return 3;
    }
    if (b > 0xF4 || avail < 4 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80 || (p[3] & 0xC0) != 0x80) return 0;
    if (b == 0xF0 && p[1] < 0x90) return 0;  // overlong
    if (b == 0xF4 && p[1] >= 0x90) return 0;  // past U+10FFFF
    return 4;
}

// A fast 64-bit hash of bytes, the same on every machine.
std::uint64_t text_hash(std::string_view bytes, std::uint64_t seed = 0);

// A fortune quote (UTF-8) as the window can show it, whole whatever its
// size, by QuoteConverter's rules.
std::string collection_quote(std::string_view quote, QuoteChanges& changes);

// True when the quote shows nothing: blanks and line breaks alone.
bool blank_quote(std::string_view quote);

// True when a line of the text holds the delimiter alone: such a text cannot
// be one quote of a fortune file.
bool has_delimiter_line(std::string_view text, char delimiter);

// A fortune file holding the quotes in order, each closed by a '%' line.
std::string fortune_text(const std::vector<std::string>& quotes);
