// Bytes that are not UTF-8 are shown as Windows-1252: the one table of it,
// which the window's text and the collection tool's conversions both use.
#include "platform/kernel.h"

#include <array>
#include <cstdint>
#include <optional>

namespace {

// 0x80..0x9F in Windows-1252; the five unassigned bytes keep their C1 value.
constexpr std::array<std::uint16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Three bytes is the longest form written, so cp must stay below 0x10000; the largest value the
// table can supply is 0x2122.
void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // The euro sign, 0x20AC, comes out as E2 82 AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string utf8_from_windows_1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Outside 0x80..0x9F a byte equals its code point: 0xE9 becomes U+00E9, written C3 A9.
        append_utf8(out, b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : b);
    }
    return out;
}

// One malformed sequence, or one character with no Windows-1252 byte, fails the whole text; no
// partial result is returned.
std::optional<std::string> windows_1252_from_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8_sequence_length(text, i);
        if (n == 0) return std::nullopt;
        std::uint32_t cp = static_cast<unsigned char>(text[i]);
        if (n > 1) {
            // Drops the length bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for
            // three, 0x07 for four.
            cp &= 0x7F >> n;
            for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        i += n;
        // U+0080..U+009F must go through the table: U+0081 is found there and gives 0x81, but
        // U+0080 is absent and fails.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        std::size_t b = 0;
        while (b < kHighControls.size() && kHighControls[b] != cp) ++b;
        if (b == kHighControls.size()) return std::nullopt;
        out += static_cast<char>(0x80 + b);
    }
    return out;
}
