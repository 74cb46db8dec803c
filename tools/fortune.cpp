// Reading and writing fortune files, and the changes a fortune quote needs
// before the window can show it.
#include "fortune.h"

#include "platform/kernel.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

constexpr std::string_view kStarStandIn = "\xE2\x88\x97";  // U+2217, looks like '*' and parts nothing

bool delimiter_line(std::string_view line, char delimiter) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line.size() == 1 && line[0] == delimiter;
}

// Accented letters that old files typed as letter, backspace, accent.
struct Accent {
    char mark;
    std::string_view letters;
    std::array<std::string_view, 12> accented;
};
constexpr std::array<Accent, 6> kAccents = {{
    {'\'', "aeiouyAEIOUY", {"á", "é", "í", "ó", "ú", "ý", "Á", "É", "Í", "Ó", "Ú", "Ý"}},
    {'`', "aeiouAEIOU", {"à", "è", "ì", "ò", "ù", "À", "È", "Ì", "Ò", "Ù"}},
    {'^', "aeiouAEIOU", {"â", "ê", "î", "ô", "û", "Â", "Ê", "Î", "Ô", "Û"}},
    {'"', "aeiouyAEIOU", {"ä", "ë", "ï", "ö", "ü", "ÿ", "Ä", "Ë", "Ï", "Ö", "Ü"}},
    {'~', "anoANO", {"ã", "ñ", "õ", "Ã", "Ñ", "Õ"}},
    {',', "cC", {"ç", "Ç"}},
}};

std::string_view accented(std::string_view mark, std::string_view letter) {
    if (mark.size() != 1 || letter.size() != 1) return {};
    for (const Accent& a : kAccents) {
        const std::size_t at = a.letters.find(letter[0]);
        if (a.mark == mark[0] && at != std::string_view::npos) return a.accented[at];
    }
    return {};
}

bool letter_or_digit(std::string_view c) {
    return c.size() > 1 || (c.size() == 1 && std::isalnum(static_cast<unsigned char>(c[0])));
}

// What one character struck over another prints.
std::string_view overstruck(std::string_view under, std::string_view over) {
    if (under == "_") return over;
    if (over == "_") return under;
    if (const std::string_view a = accented(under, over); !a.empty()) return a;
    if (const std::string_view a = accented(over, under); !a.empty()) return a;
    return letter_or_digit(over) || !letter_or_digit(under) ? over : under;
}

bool control_character(std::string_view c) {
    const auto b = static_cast<unsigned char>(c[0]);
    if (c.size() == 1) return (b < 0x20 && b != '\t') || b == 0x7F;
    return b == 0xC2 && static_cast<unsigned char>(c[1]) < 0xA0;  // U+0080..U+009F
}

// The length of the terminal control sequence that starts at line[i] (ESC
// '[' or the one-character CSI, parameter and intermediate bytes, a final
// byte), or 0 when none does: a colour code is dropped whole, so nothing of
// it shows. One cut short (another ESC or the line's end before its final
// byte) ends where its parameters end, as a terminal drops it.
std::size_t control_sequence_length(std::string_view line, std::size_t i) {
    if (line.compare(i, 2, "\x1B[") != 0 && line.compare(i, 2, "\xC2\x9B") != 0) return 0;
    std::size_t at = i + 2;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(line[k]); };
    while (at < line.size() && byte(at) >= 0x30 && byte(at) <= 0x3F) ++at;
    while (at < line.size() && byte(at) >= 0x20 && byte(at) <= 0x2F) ++at;
    if (at < line.size() && byte(at) >= 0x40 && byte(at) <= 0x7E) ++at;
    return at - i;
}

// One line, without its line break, as a line printer would leave it: a
// backspace steps back one column and the next character strikes over it.
std::string resolve_line(std::string_view line, QuoteChanges& changes) {
    std::vector<std::string> cells;
    std::size_t column = 0;
    for (std::size_t i = 0; i < line.size();) {
        if (const std::size_t sequence = control_sequence_length(line, i); sequence > 0) {
            i += sequence;
            ++changes.escapes;
            continue;
        }
        const std::size_t n = std::max<std::size_t>(1, utf8_sequence_length(line, i));
        std::string_view c = line.substr(i, n);
        i += n;
        if (c == "\b") {
            if (column > 0) {
                --column;
            } else {
                ++changes.controls;
            }
            continue;
        }
        if (control_character(c)) {
            ++changes.controls;
            continue;
        }
        if (c == "*") {
            c = kStarStandIn;
            ++changes.stars;
        }
        if (column < cells.size()) {
            cells[column] = std::string(overstruck(cells[column], c));
            ++changes.overstrikes;
        } else {
            cells.emplace_back(c);
        }
        ++column;
    }
    std::string out;
    for (const std::string& cell : cells) out += cell;
    return out;
}

}  // namespace

std::vector<std::string> split_fortune(std::string_view text, char delimiter) {
    std::vector<std::string> quotes;
    std::string quote;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (delimiter_line(line, delimiter)) {
            if (!quote.empty()) quotes.push_back(std::move(quote));
            quote.clear();
        } else {
            quote.append(line).push_back('\n');
        }
    }
    if (!quote.empty()) quotes.push_back(std::move(quote));
    return quotes;
}

std::string collection_quote(std::string_view quote, QuoteChanges& changes) {
    std::string out;
    while (!quote.empty()) {
        const std::size_t end = quote.find('\n');
        std::string_view line = quote.substr(0, end);
        quote.remove_prefix(end == std::string_view::npos ? quote.size() : end + 1);
        const bool crlf = end != std::string_view::npos && !line.empty() && line.back() == '\r';
        if (crlf) line.remove_suffix(1);
        out += resolve_line(line, changes);
        if (crlf) out += '\r';
        if (end != std::string_view::npos) out += '\n';
    }
    return out;
}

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

std::string fortune_text(const std::vector<std::string>& quotes) {
    std::string out;
    for (const std::string& q : quotes) {
        out += q;
        if (!q.empty() && q.back() != '\n') out += '\n';
        out += "%\n";
    }
    return out;
}
