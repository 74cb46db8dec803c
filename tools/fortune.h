// Fortune files, the quote format of Unix systems: quotes parted by a line
// that holds only a delimiter ('%' as a rule), indexed by strfile.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The quotes of a fortune file, in order: the bytes between delimiter lines
// (the delimiter alone, a CR after it allowed), each line with its line
// break; a last line without one gets one. Nothing between two delimiter
// lines gives no quote, and the file may begin with a delimiter line or lack
// the last one.
std::vector<std::string> split_fortune(std::string_view text, char delimiter);

// What putting a quote in the collection's terms changed.
struct QuoteChanges {
    long stars = 0;        // '*' written as U+2217
    long controls = 0;     // control characters dropped
    long overstrikes = 0;  // backspace overstrikes resolved to one letter
    long escapes = 0;      // terminal control sequences (colours and the like) removed
};

// A fortune quote (UTF-8) as the window can show it: each backspace
// overstrike becomes the letter it prints (underlined, bold or accented), a
// '*', which would part the quote, becomes U+2217, a terminal control
// sequence (ESC [ or CSI, parameters, a final byte: colour codes) goes whole,
// and other control characters go; tabs and line breaks (LF or CR LF) stay.
std::string collection_quote(std::string_view quote, QuoteChanges& changes);

// True when the quote shows nothing: blanks and line breaks alone.
bool blank_quote(std::string_view quote);

// True when a line of the text holds the delimiter alone: such a text cannot
// be one quote of a fortune file.
bool has_delimiter_line(std::string_view text, char delimiter);

// A fortune file holding the quotes in order, each closed by a '%' line.
std::string fortune_text(const std::vector<std::string>& quotes);
