#include "platform/text_layout.h"

#include "platform/display_text.h"

#include <string>

namespace platform::core {
namespace {

// The text's paragraphs: each line break (CR LF, LF or CR) ends one.
std::vector<std::string_view> paragraphs(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        out.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    out.push_back(text.substr(start));
    return out;
}

// Greedy wrap: words go on the line while they fit; a word that does not
// fit starts the next line, and the blanks at the break are not drawn. A
// word wider than the whole line stands alone and runs past the edge.
void wrap(std::string_view paragraph, int max_width, const TextWidth& width,
          std::vector<std::string>& lines) {
    std::string line;
    bool line_has_word = false;
    std::size_t i = 0;
    while (i < paragraph.size()) {
        std::size_t blanks_end = i;
        while (blanks_end < paragraph.size() && paragraph[blanks_end] == ' ') ++blanks_end;
        std::size_t word_end = blanks_end;
        while (word_end < paragraph.size() && paragraph[word_end] != ' ') ++word_end;
        const std::string_view blanks = paragraph.substr(i, blanks_end - i);
        const std::string_view word = paragraph.substr(blanks_end, word_end - blanks_end);
        std::string candidate = line;
        candidate.append(blanks).append(word);
        if (!line_has_word || word.empty() || width(candidate) <= max_width) {
            line = std::move(candidate);
        } else {
            lines.push_back(std::move(line));
            line.assign(word);
        }
        line_has_word = line_has_word || !word.empty();
        i = word_end;
    }
    lines.push_back(std::move(line));
}

}  // namespace

std::vector<DrawnLine> lay_out_text(std::string_view text, const RECT& rect, UINT format,
                                          const TextWidth& width, int line_height) {
    const std::string shown = (format & DT_NOPREFIX) ? std::string(text) : without_mnemonics(text);
    std::vector<std::string> lines;
    for (std::string_view p : paragraphs(shown)) {
        if (format & DT_WORDBREAK) wrap(p, rect.right - rect.left, width, lines);
        else lines.emplace_back(p);
    }
    // A break at the very end opens no line of its own.
    if (lines.size() > 1 && lines.back().empty() && !shown.empty()) lines.pop_back();
    std::vector<DrawnLine> out;
    int y = rect.top;
    for (auto& l : lines) {
        out.push_back({rect.left, y, std::move(l)});
        y += line_height;
    }
    return out;
}

}  // namespace platform::core
