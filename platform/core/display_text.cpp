// The one place where the program's bytes become text for the toolkit. The
// bytes themselves are never changed: a string that is valid UTF-8 is shown
// as such (less a last character cut short), any other is read byte by byte
// as Windows-1252.
#include "platform/backend.h"

#include <array>
#include <cstdint>

namespace platform {
namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 if there is none.
std::size_t utf8_sequence(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    if (b < 0x80) return 1;
    std::size_t n;
    std::uint32_t cp;
    if (b >= 0xC2 && b <= 0xDF) n = 2, cp = b & 0x1F;
    else if (b >= 0xE0 && b <= 0xEF) n = 3, cp = b & 0x0F;
    else if (b >= 0xF0 && b <= 0xF4) n = 4, cp = b & 0x07;
    else return 0;
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    if (overlong || surrogate || cp > 0x10FFFF) return 0;
    return n;
}

bool valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8_sequence(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// How much of s is UTF-8 shown as UTF-8: all of it when it is valid; the
// part before a last character cut short when that is the only fault and
// the rest holds real UTF-8 (a long quote is cut at a byte count, which can
// fall inside a character); otherwise none, and s is Windows-1252.
std::size_t utf8_length(std::string_view s) {
    bool multibyte = false;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8_sequence(s, i);
        if (n > 1) multibyte = true;
        if (n > 0) {
            i += n;
            continue;
        }
        const auto lead = static_cast<unsigned char>(s[i]);
        const std::size_t wanted = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4                                 ? 4
                                                                                                  : 0;
        if (!multibyte || wanted == 0 || i + wanted <= s.size()) return std::string_view::npos;
        for (std::size_t k = i + 1; k < s.size(); ++k)
            if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) return std::string_view::npos;
        return i;
    }
    return s.size();
}

// 0x80..0x9F in Windows-1252; the five unassigned bytes keep their C1 value.
constexpr std::array<std::uint16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string display_text(std::string_view bytes) {
    if (const std::size_t n = utf8_length(bytes); n != std::string_view::npos) return std::string(bytes.substr(0, n));
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        append_utf8(out, b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : b);
    }
    return out;
}

}  // namespace platform

namespace platform {

std::size_t display_cut(std::string_view bytes, std::size_t limit) {
    if (bytes.size() <= limit) return bytes.size();
    if (!valid_utf8(bytes)) return limit;
    std::size_t cut = 0;
    while (cut < bytes.size()) {
        const std::size_t n = utf8_sequence(bytes, cut);
        if (cut + n > limit) break;
        cut += n;
    }
    return cut;
}

}  // namespace platform
