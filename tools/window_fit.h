// How the main window lays out each quote, as zidodi-window-fit reports it.
// The layout needs the toolkit's fonts; the tool does not link the toolkit
// but runs that small program, found beside itself or in
// <prefix>/libexec/zidodi, on the toolkit's offscreen platform: it needs no
// display, ends with the tool and is given 20 seconds. Only a platform
// theme chosen with QT_QPA_PLATFORMTHEME that will not start without the
// display (gtk3) gets it named, for 10 seconds, before the layout is made
// without that theme.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct QuoteFit {
    int lines;
    int bottom;        // where the last line ends, in client pixels
    int widest_word;   // width of the widest word, in pixels
    std::string word;  // that word, as shown
};

struct WindowFit {
    int client_height;
    int box_top;    // where the first line starts
    int box_width;  // the width lines are broken to
    int line_height;
    std::vector<QuoteFit> quotes;  // one for each quote given, in order
    std::string note;              // how it was laid out, when not as asked; "" as a rule
};

// Lays out each quote (bytes as the window holds them); nullopt with why
// set when the layout program is missing, fails or does not answer.
std::optional<WindowFit> fit_in_window(const std::vector<std::string>& quotes, std::string& why);
