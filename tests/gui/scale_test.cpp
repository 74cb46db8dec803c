// On a high-density screen the window is the same window, only bigger: with
// QT_SCALE_FACTOR=2 (or a screen whose fonts are set to 192 dpi) the window,
// the menu bar, the margins, the lines and the ink of the text all take
// twice the device pixels, and the quote breaks into the very same lines;
// About's icon, too, is drawn twice as big.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Shown {
    std::map<std::string, std::vector<int>> numbers;  // "frame" -> {w, h}, ...
    double dpr = 0;
    std::vector<std::string> lines;                   // the text of each line
    std::vector<std::pair<int, int>> places;          // where each line starts
};

// environment: NAME=VALUE words put before the probe's command.
Shown probe(const std::string& environment) {
    Shown s;
    const std::string command = environment + " '" + SCALE_PROBE + "'";
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        ADD_FAILURE() << "cannot run " << command;
        return s;
    }
    char buf[1024];
    while (std::fgets(buf, sizeof buf, p)) {
        std::string row(buf);
        if (!row.empty() && row.back() == '\n') row.pop_back();
        std::istringstream in(row);
        std::string key;
        in >> key;
        if (key == "dpr") {
            in >> s.dpr;
        } else if (key == "line") {
            int x = 0, y = 0;
            in >> x >> y;
            in.get();
            std::string text;
            std::getline(in, text);
            s.places.emplace_back(x, y);
            s.lines.push_back(text);
        } else {
            for (int v; in >> v;) s.numbers[key].push_back(v);
        }
    }
    EXPECT_EQ(pclose(p), 0) << command;
    return s;
}

std::vector<int> times(std::vector<int> v, double k) {
    for (int& x : v) x = static_cast<int>(x * k + 0.5);
    return v;
}

struct Scale {
    const char* name;
    const char* environment;
    double factor;
};

void PrintTo(const Scale& c, std::ostream* os) { *os << c.name; }

class HighDensity : public ::testing::TestWithParam<Scale> {};

TEST_P(HighDensity, EverythingGrowsByTheFactorAndTheLineBreaksStay) {
    const double k = GetParam().factor;
    const Shown one = probe("QT_SCALE_FACTOR=1");
    const Shown big = probe(GetParam().environment);
    ASSERT_EQ(one.dpr, 1.0);
    ASSERT_EQ(big.dpr, k) << "the setting took effect";

    for (const char* key : {"frame", "menu_bar", "client", "box", "line_height", "image"}) {
        ASSERT_TRUE(one.numbers.count(key) && !one.numbers.at(key).empty()) << key;
        EXPECT_EQ(big.numbers.at(key), times(one.numbers.at(key), k)) << key;
    }
    ASSERT_GT(one.lines.size(), 2u) << "the quote wraps";
    EXPECT_EQ(big.lines, one.lines) << "the same words on each line";
    ASSERT_EQ(big.places.size(), one.places.size());
    for (std::size_t i = 0; i < one.places.size(); ++i) {
        EXPECT_EQ(big.places[i].first, times({one.places[i].first}, k)[0]) << "line " << i;
        EXPECT_EQ(big.places[i].second, times({one.places[i].second}, k)[0]) << "line " << i;
    }
    // Glyphs drawn bigger cover a span that many times wider and taller,
    // give or take the rounding of their edges.
    const std::vector<int>& ink1 = one.numbers.at("ink");
    const std::vector<int>& ink2 = big.numbers.at("ink");
    ASSERT_EQ(ink1.size(), 4u);
    ASSERT_EQ(ink2.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(ink2[i], ink1[i] * k, 3) << "ink edge " << i;

    // About's icon, which keeps its pixels at a larger desktop font, grows
    // with the screen as the rest of the dialog does: its ink spans that
    // many times the device pixels, give or take the smoothing of its edges.
    ASSERT_TRUE(one.numbers.count("about_icon_ink") && big.numbers.count("about_icon_ink")) << "About was shown";
    const std::vector<int>& icon1 = one.numbers.at("about_icon_ink");
    const std::vector<int>& icon2 = big.numbers.at("about_icon_ink");
    ASSERT_EQ(icon1.size(), 4u);
    ASSERT_EQ(icon2.size(), 4u);
    ASSERT_GT(icon1[2] - icon1[0], 16) << "the icon is drawn";
    EXPECT_NEAR(icon2[2] - icon2[0] + 1, (icon1[2] - icon1[0] + 1) * k, 2) << "the icon's width";
    EXPECT_NEAR(icon2[3] - icon2[1] + 1, (icon1[3] - icon1[1] + 1) * k, 2) << "the icon's height";
}

const Scale kScales[] = {
    {"ScaleFactor2", "QT_SCALE_FACTOR=2", 2.0},
    {"FontDpi192", "QT_FONT_DPI=192", 2.0},
    {"ScaleFactor1_5", "QT_SCALE_FACTOR=1.5", 1.5},
};

INSTANTIATE_TEST_SUITE_P(Screens, HighDensity, ::testing::ValuesIn(kScales),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
