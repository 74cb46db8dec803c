// File, memory and message-box services that need no window system. The
// quote store and the command-line tool stand on these alone.
#pragma once

#include "platform/wintypes.h"

#include <functional>
#include <optional>
#include <string>

// Opens a bare file name for reading, looking in the program's search places
// (see file.cpp for the order). Returns a file descriptor, or -1 with the
// system's error number in of->nErrCode.
HFILE OpenFile(LPCSTR name, OFSTRUCT* of, UINT mode);

// A zero-filled block of the given size; 0 when there is no memory.
HLOCAL LocalAlloc(UINT flags, UINT bytes);
char* LocalLock(HLOCAL block);
BOOL LocalUnlock(HLOCAL block);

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
