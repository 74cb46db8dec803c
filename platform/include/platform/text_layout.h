// Where DrawText puts each line: left- and top-aligned, broken at CR LF, LF
// and CR, and with DT_WORDBREAK wrapped between words to the rectangle's
// width. Works on text already converted for display (UTF-8).
#pragma once

#include "platform/backend.h"
#include "platform/wintypes.h"

#include <functional>
#include <string_view>
#include <vector>

namespace platform::core {

using TextWidth = std::function<int(std::string_view)>;

std::vector<DrawnLine> lay_out_text(std::string_view text, const RECT& rect, UINT format,
                                    const TextWidth& width, int line_height);

}  // namespace platform::core
