// Where DrawText puts each line: top-aligned, broken at CR LF, LF and CR,
// and with DT_WORDBREAK wrapped to the rectangle's width, between words at
// blanks and, in text written without blanks (Chinese, Japanese, Thai,
// emoji), where Unicode's line-breaking rules allow. A paragraph whose first
// strong character reads right to left stands against the right margin.
// Works on text already converted for display (UTF-8).
#pragma once

#include "platform/backend.h"
#include "platform/wintypes.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::core {

using TextWidth = std::function<int(std::string_view)>;

std::vector<DrawnLine> lay_out_text(std::string_view text, const RECT& rect, UINT format,
                                    const TextWidth& width, int line_height);

// The runs of text the wrap never breaks inside, in order: the words between
// blanks and line breaks, cut where text without blanks may break.
std::vector<std::string> unbroken_runs(std::string_view text);

// Whether a paragraph (no line breaks) reads right to left: its first strong
// character, outside isolates, is Hebrew, Arabic or another such script.
bool reads_right_to_left(std::string_view paragraph);

}  // namespace platform::core
