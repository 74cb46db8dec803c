// The main window: its outer size, in dialog units of the system font, and
// its style, fixed for the life of the window; and the box and flags its
// paint draws the quote with. Start-up and WndProc make it so, and the
// window-fit helper makes the same window and lays quotes out in the same
// box, so that what zidodi-quotes check reports is what the window shows.
#pragma once

#include "platform/wintypes.h"

inline constexpr int kMainWindowWidthUnits = 199;
inline constexpr int kMainWindowHeightUnits = 114;
inline constexpr DWORD kMainWindowStyle = WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// The quote is drawn wrapped between words, unclipped, with the font's
// external leading between lines, and with '&' shown as written.
inline constexpr UINT kMainWindowTextFormat = DT_WORDBREAK | DT_NOCLIP | DT_EXTERNALLEADING | DT_NOPREFIX;

// The box the quote is drawn in, in client pixels, given the screen's
// pixels per logical inch (LOGPIXELSX, LOGPIXELSY) and the window's outer
// size: a quarter-inch margin, with the far edges measured from the outer
// size, so the text may run below the client area.
inline RECT MainWindowTextBox(int nLogPixelsX, int nLogPixelsY, int nOuterWidth, int nOuterHeight) {
    const short nDrawX = static_cast<short>(nLogPixelsX / 4);
    const short nDrawY = static_cast<short>(nLogPixelsY / 4);
    return RECT{nDrawX, nDrawY, static_cast<short>(nOuterWidth - nDrawX), static_cast<short>(nOuterHeight - nDrawY)};
}
