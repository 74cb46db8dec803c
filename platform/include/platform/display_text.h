// How the program's bytes become the toolkit's text and back: the one place
// where text is converted, on the way out (paint, captions, boxes, fields)
// and on the way in (what the user typed).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Bytes as the toolkit shows them: valid UTF-8 stays UTF-8, anything else is
// read as Windows-1252.
std::string display_text(std::string_view bytes);
// What the user typed comes back as the toolkit's UTF-8, which display_text
// shows again unchanged. Cutting such text to at most limit bytes: the
// longest prefix that does not split a character of valid UTF-8 (text that
// is not UTF-8 is cut at limit).
std::size_t display_cut(std::string_view bytes, std::size_t limit);

// A menu item's or control's text as read: without its mnemonic marks. A
// single '&' marks the next character and is dropped, "&&" stands for one
// '&', and a '&' at the very end has nothing to mark and stays.
std::string without_mnemonics(std::string_view text);
// A button's text as read aloud: without its mnemonic marks or the blanks
// that pad it.
std::string spoken_label(std::string_view text);

}  // namespace platform
