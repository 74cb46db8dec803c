// The main window's outer size, in dialog units of the system font, and its
// style: fixed for the life of the window. Start-up makes it so, and the
// window-fit helper makes the same window to lay quotes out as it does.
#pragma once

#include "platform/wintypes.h"

inline constexpr int kMainWindowWidthUnits = 199;
inline constexpr int kMainWindowHeightUnits = 114;
inline constexpr DWORD kMainWindowStyle = WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
