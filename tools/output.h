// Where import and export write: a file replaced in one step, or standard
// output.
#pragma once

#include <string>
#include <string_view>

// The name "-" means standard output.
inline bool is_standard_output(const std::string& path) { return path == "-"; }

// Writes bytes to path through a temporary file in the same folder, renamed
// into place once whole, so a reader never sees half a file. An existing
// file is replaced only with force. Returns "" when written, else what went
// wrong, naming the file.
std::string write_output(const std::string& path, std::string_view bytes, bool force);

// The refusal write_output gives for an existing file; checked before any
// work too, so that a long import is not done for nothing.
std::string refuse_existing(const std::string& path, bool force);
