// The font the windows paint their text in, measured outside a paint: for
// zidodi-window-fit, which lays quotes out as the main window would without
// showing it. Valid once platform_main has started the toolkit.
#pragma once

#include <string_view>

namespace platform::qt {

// What a paint's text_width and line_height would give for the same text.
int window_text_width(std::string_view text);
int window_line_height(bool external_leading);

}  // namespace platform::qt
