// The one place where the program's bytes become text for the toolkit, the
// way shown_encoding says: as UTF-8, or byte by byte as Windows-1252. The
// bytes themselves are never changed.
#include "platform/display_text.h"
#include "platform/kernel.h"

namespace platform {

std::string display_text(std::string_view bytes) { return utf8_as_shown(bytes); }

}  // namespace platform

namespace platform {

std::size_t display_cut(std::string_view bytes, std::size_t limit) { return utf8_cut(bytes, limit); }

std::string without_mnemonics(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

std::string spoken_label(std::string_view text) {
    const std::string out = without_mnemonics(text);
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

}  // namespace platform
