// Where import and export write: a file replaced in one step, or standard
// output.
#pragma once

#include <string>
#include <string_view>

// The name "-" means standard output.
inline bool is_standard_output(const std::string& path) { return path == "-"; }

#include <vector>

// Writes bytes to path through a temporary file in the same folder, renamed
// into place once whole, so a reader never sees half a file. An existing
// file is replaced only with force. A symbolic link at path is followed, as
// the shell's '>' follows it: its target is written (made when it does not
// exist yet) and the link stays. Folders of the path that do not exist yet
// are made, under the umask, and named in made. Returns "" when written,
// else what went wrong, naming the file.
std::string write_output(const std::string& path, std::string_view bytes, bool force,
                         std::vector<std::string>* made = nullptr);

// What a summary adds for the folders write_output made: "" for none.
std::string made_folders_note(const std::vector<std::string>& made);

// Bytes for a message on the terminal: UTF-8 characters and printable ASCII
// as they stand, every other byte as \xNN: one that is not text, a control
// (line breaks, ESC, DEL) and the C1 controls U+0080 to U+009F, which some
// terminals obey as ESC sequences. So a message is always UTF-8, one line,
// and nothing in it acts on the terminal.
std::string escaped_text(std::string_view bytes);

// Writes "zidodi-quotes: message" as one line on standard error, escaped as
// escaped_text escapes it: every message of the tool goes through here, so
// no file name or word in one can split it or reach the terminal raw.
void say(std::string_view message);

// The refusal write_output gives for an existing file; checked before any
// work too, so that a long import is not done for nothing.
std::string refuse_existing(const std::string& path, bool force);
