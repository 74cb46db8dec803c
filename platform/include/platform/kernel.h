// File, memory and message-box services that need no window system. The
// quote store and the command-line tool stand on these alone.
#pragma once

#include "platform/wintypes.h"

#include <functional>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One place a bare name is looked for: how --help names it, and the
// directories it stands for in this run (none, one or several).
struct SearchPlace {
    const char* name;
    std::vector<std::string> dirs;
};
// The places OpenFile looks in, in the order it tries them.
std::vector<SearchPlace> search_places();

// The folder that holds the running program; empty when it cannot be told.
std::string program_directory();

// Opens a file for reading. A bare name is looked for in search_places(), in
// order; the first regular file that opens wins. A name with a '/' is opened as it stands. Anything that is not a
// regular file (directory, FIFO, device) is passed over without being waited
// on. Returns a file descriptor with of->nErrCode 0 and the path found in
// of->szPathName, or -1 with the system's error number in of->nErrCode: 2
// when the name exists nowhere, else the error met at the first place where
// something of that name stood (EISDIR for a directory, ENXIO for a FIFO,
// device or socket).
HFILE OpenFile(LPCSTR name, OFSTRUCT* of, UINT mode);

// A block of the given size (zero-filled with LMEM_ZEROINIT); 0 when the
// local heap cannot hold it. Blocks stay until LocalFree or the end of the run.
HLOCAL LocalAlloc(UINT flags, UINT bytes);
char* LocalLock(HLOCAL block);
BOOL LocalUnlock(HLOCAL block);
HLOCAL LocalFree(HLOCAL block);  // 0 once freed

// The local heap the program reserves: every block in use shares its
// 45055 bytes, so a block is refused once the others leave too little.
inline constexpr UINT kLocalHeapBytes = 45055;

// Modal message box. caption == nullptr gives the default title ("Error");
// an empty caption stays empty. Returns IDOK once dismissed.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// One box as it was asked for: what every presenter receives.
struct MessageBoxRequest {
    HWND owner;
    std::string text;
    std::optional<std::string> caption;  // nullopt: no caption given
    UINT type;
};

// Whoever shows boxes: the Qt box in the window program, a line on standard
// error in the tool, a recorder in tests. Returns the previous presenter.
using MessageBoxPresenter = std::function<int(const MessageBoxRequest&)>;
MessageBoxPresenter set_message_box_presenter(MessageBoxPresenter presenter);

// The title a box gets when none is given.
inline constexpr const char* kDefaultMessageBoxTitle = "Error";

// How a run of the program's bytes is shown: valid UTF-8 as UTF-8 (a last
// character cut short after real UTF-8 is dropped), anything else byte by
// byte as Windows-1252. The bytes themselves are never changed.
struct ShownEncoding {
    bool utf8;               // shown as UTF-8
    std::size_t length;      // when utf8: how many bytes are shown
    std::size_t first_bad;   // first byte that is not UTF-8; the size when none
};
ShownEncoding shown_encoding(std::string_view bytes);
// Length of the valid UTF-8 character at s[i], or 0 if none starts there.
std::size_t utf8_sequence_length(std::string_view s, std::size_t i);
// How much of bytes a cut to at most limit bytes keeps: the longest prefix
// that splits no character when bytes are valid UTF-8, else limit.
std::size_t utf8_cut(std::string_view bytes, std::size_t limit);
// The bytes read as Windows-1252, as UTF-8: what is shown for text that is
// not UTF-8. The five bytes Windows-1252 leaves unassigned keep their C1 value.
std::string utf8_from_windows_1252(std::string_view bytes);
// The other way: UTF-8 text as the Windows-1252 bytes that show it, or
// nullopt when it is not UTF-8 or a character of it has no such byte.
std::optional<std::string> windows_1252_from_utf8(std::string_view text);
// The bytes as they are shown, in UTF-8, the way shown_encoding says.
std::string utf8_as_shown(std::string_view bytes);
