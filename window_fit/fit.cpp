// zidodi-window-fit: where the main window would put each quote, for
// zidodi-quotes check, which stays free of the toolkit and asks this
// program instead. The window is made by the same services the program's
// own start-up uses (its class with a "&Help" menu bar, the main window's
// style and size, never shown), and each quote is laid out in the main
// window's text box (main_window.h) by the same line breaking DrawText
// uses, with the font the window paints in. It stands on the backend, being
// a program of its own, and is no part of it: the toolkit is the backend's.
//
// Usage: zidodi-window-fit. Standard input: the quotes, each as the window
// holds it and followed by a NUL byte. Standard output, one line for the
// window, then one per quote:
//   window CLIENT_HEIGHT BOX_TOP BOX_WIDTH LINE_HEIGHT
//   LINES BOTTOM WIDEST_WORD_WIDTH WIDEST_WORD
// where BOTTOM is where the quote's last line ends, in client pixels.
#include "platform/backend.h"
#include "platform/display_text.h"
#include "platform/qt/window_font.h"
#include "platform/text_layout.h"
#include "platform/user.h"
#include "res/main_window.h"

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <utility>

namespace {

constexpr MenuItemTemplate kItems[] = {{"&About", 1}};
constexpr MenuPopupTemplate kPopups[] = {{"&Help", kItems}};
constexpr MenuTemplate kMenus[] = {{{"FIT", 0}, kPopups}};
const ResourceModule kResources{"FIT", kMenus, {}, {}, {}, {}};

// The widest run of the text that the layout never breaks: a word between
// blanks, or in text without blanks as much as may not be parted.
std::pair<int, std::string> widest_word(const std::string& shown, const platform::core::TextWidth& width) {
    std::pair<int, std::string> widest{0, ""};
    for (std::string& run : platform::core::unbroken_runs(shown))
        if (const int w = width(run); w > widest.first) widest = {w, std::move(run)};
    return widest;
}

int FitMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = hInstance;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszMenuName = "FIT";
    wc.lpszClassName = "FIT";
    if (!RegisterClass(&wc)) return 1;
    // The size as start-up works it out from the dialog base units.
    const DWORD units = GetDialogBaseUnits();
    const int width = static_cast<short>((LOWORD(units) * kMainWindowWidthUnits) / 4);
    const int height = static_cast<short>((HIWORD(units) * kMainWindowHeightUnits) / 8);
    const HWND hwnd = CreateWindow("FIT", "", kMainWindowStyle, 0, 0, width, height, nullptr, nullptr, hInstance,
                                   nullptr);
    if (!hwnd) return 1;
    RECT client;
    GetClientRect(hwnd, &client);
    // The text box as the main window's paint sets it.
    const POINT dpi = platform::backend()->logical_dpi();
    const RECT box = MainWindowTextBox(dpi.x, dpi.y, width, height);
    const platform::core::TextWidth text_width = platform::qt::window_text_width;
    const int line_height = platform::qt::window_line_height((kMainWindowTextFormat & DT_EXTERNALLEADING) != 0);
    std::printf("window %ld %ld %ld %d\n", static_cast<long>(client.bottom), static_cast<long>(box.top),
                static_cast<long>(box.right - box.left), line_height);

    const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    std::size_t at = 0;
    while (at < input.size()) {
        std::size_t end = input.find('\0', at);
        if (end == std::string::npos) end = input.size();
        const std::string shown = platform::display_text(std::string_view(input).substr(at, end - at));
        const auto lines = platform::core::lay_out_text(shown, box, kMainWindowTextFormat, text_width, line_height);
        const int bottom = lines.empty() ? box.top : lines.back().y + line_height;
        const auto [widest, word] = widest_word(shown, text_width);
        std::printf("%zu %d %d %s\n", lines.size(), bottom, widest, word.c_str());
        at = end + 1;
    }
    DestroyWindow(hwnd);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 1) {
        std::fputs("usage: zidodi-window-fit < quotes\n", stderr);
        return 2;
    }
    return platform_main(1, argv, kResources, FitMain);
}
