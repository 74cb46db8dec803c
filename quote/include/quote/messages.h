// The texts of the load's messages, each formatted by one routine, so the
// window program and zidodi-quotes say the same thing. Each writes into out
// (the window program's scratch buffer str, as a rule) and returns it.
#pragma once

#include <cstddef>

// After a failed open: the open's error code and the file name.
char* open_error_text(char* out, std::size_t size, int error, const char* name);
// A file over MAXQUOTEFILE bytes.
char* too_large_text(char* out, std::size_t size, const char* name);
// A read that brought fewer bytes than the file holds.
char* read_error_text(char* out, std::size_t size, const char* name);
// A file saved as UTF-16, refused: what it is and how to convert it.
char* utf16_text(char* out, std::size_t size, const char* name);
// The block for the text could not be had.
inline constexpr const char* NO_MEMORY_TEXT = "Not enough memory.";
