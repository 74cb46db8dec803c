// On a high-density screen the window is the same window, only bigger: with
// QT_SCALE_FACTOR=2 the window, the menu bar, the margins, the lines and the
// ink of the text all take twice the device pixels, and the quote breaks
// into the very same lines.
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

Shown probe(const char* scale) {
    Shown s;
    const std::string command = std::string("QT_SCALE_FACTOR=") + scale + " '" + SCALE_PROBE + "'";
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

std::vector<int> times(std::vector<int> v, int k) {
    for (int& x : v) x *= k;
    return v;
}

TEST(HighDensity, ScaleTwoDoublesEverythingAndKeepsTheLineBreaks) {
    const Shown one = probe("1");
    const Shown two = probe("2");
    ASSERT_EQ(one.dpr, 1.0);
    ASSERT_EQ(two.dpr, 2.0) << "the scale factor took effect";

    for (const char* key : {"frame", "menu_bar", "client", "box", "line_height", "image"}) {
        ASSERT_FALSE(one.numbers.at(key).empty()) << key;
        EXPECT_EQ(two.numbers.at(key), times(one.numbers.at(key), 2)) << key;
    }
    ASSERT_GT(one.lines.size(), 2u) << "the quote wraps";
    EXPECT_EQ(two.lines, one.lines) << "the same words on each line";
    ASSERT_EQ(two.places.size(), one.places.size());
    for (std::size_t i = 0; i < one.places.size(); ++i) {
        EXPECT_EQ(two.places[i].first, 2 * one.places[i].first) << "line " << i;
        EXPECT_EQ(two.places[i].second, 2 * one.places[i].second) << "line " << i;
    }
    // Glyphs drawn at twice the size cover twice the span, give or take the
    // rounding of their edges.
    const std::vector<int>& ink1 = one.numbers.at("ink");
    const std::vector<int>& ink2 = two.numbers.at("ink");
    ASSERT_EQ(ink1.size(), 4u);
    ASSERT_EQ(ink2.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(ink2[i], 2 * ink1[i], 3) << "ink edge " << i;
}

}  // namespace
