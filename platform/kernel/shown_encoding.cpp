// Which way the program's bytes are shown: the one rule the window, the
// dialogs, the boxes and the collection checker all follow.
#include "platform/kernel.h"

#include <cstdint>

std::size_t utf8_sequence_length(std::string_view s, std::size_t i) {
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

namespace {

// True when s[i, end) is one character cut short: a lead byte and fewer
// continuation bytes than it asks for, and nothing else.
bool cut_short_at(std::string_view s, std::size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    const std::size_t wanted = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4                                 ? 4
                                                                                              : 0;
    if (wanted == 0 || i + wanted <= s.size()) return false;
    for (std::size_t k = i + 1; k < s.size(); ++k)
        if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) return false;
    return true;
}

}  // namespace

ShownEncoding shown_encoding(std::string_view bytes) {
    bool multibyte = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = utf8_sequence_length(bytes, i);
        if (n == 0) {
            // A long quote is cut at a byte count, which can fall inside a
            // character: after real UTF-8 that is still UTF-8, less it.
            if (multibyte && cut_short_at(bytes, i)) return {true, i, i};
            return {false, 0, i};
        }
        multibyte = multibyte || n > 1;
        i += n;
    }
    return {true, bytes.size(), bytes.size()};
}

std::string utf8_as_shown(std::string_view bytes) {
    if (const ShownEncoding e = shown_encoding(bytes); e.utf8) return std::string(bytes.substr(0, e.length));
    return utf8_from_windows_1252(bytes);
}

std::size_t utf8_cut(std::string_view bytes, std::size_t limit) {
    if (bytes.size() <= limit) return bytes.size();
    if (shown_encoding(bytes).first_bad != bytes.size()) return limit;
    std::size_t cut = 0;
    while (cut < bytes.size()) {
        const std::size_t n = utf8_sequence_length(bytes, cut);
        if (cut + n > limit) break;
        cut += n;
    }
    return cut;
}
