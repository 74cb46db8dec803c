// What zidodi-quotes check is told of the window, through the same call the
// tool makes (fit_in_window, which runs zidodi-window-fit beside this test),
// held against the real window drawing the same quotes: the client area,
// the text box, the line height and where each quote's lines end.
#include "gui_fixture.h"
#include "window_fit.h"

#include <QWidget>

#include <string>
#include <vector>

namespace {

// Tall, wrapped, with a word wider than a line, and Chinese, which wraps
// between its characters; the clock second picks which one the window draws
// first.
const std::string kSentence = "\xe5\xad\xa6\xe8\x80\x8c\xe6\x97\xb6\xe4\xb9\xa0\xe4\xb9\x8b\xef\xbc\x8c\xe4\xb8\x8d\xe4\xba\xa6\xe8\xaf\xb4\xe4\xb9\x8e\xef\xbc\x9f\xe6\x9c\x89\xe6\x9c\x8b\xe8\x87\xaa\xe8\xbf\x9c\xe6\x96\xb9\xe6\x9d\xa5\xef\xbc\x8c\xe4\xb8\x8d\xe4\xba\xa6\xe4\xb9\x90\xe4\xb9\x8e\xef\xbc\x9f";
const std::vector<std::string> kQuotes = {
    "\r\nOne.\r\nTwo.\r\nThree.\r\nFour.\r\nFive.\r\nSix.\r\nSeven.\r\nEight.\r\nNine.\r\nTen.\r\nEleven.\r\n",
    " A quote of ordinary words that the window wraps between them, over a few lines, and no more.",
    "\r\nUnbreakable-" + std::string(70, 'w') + " and after it a few more words.\r\n",
    "\r\n" + kSentence + kSentence + "\r\n",
};

TEST_F(GuiTest, WindowFitAgreesWithTheWindow) {
    std::string why;
    const auto fit = fit_in_window(kQuotes, why);
    ASSERT_TRUE(fit) << why;
    for (std::size_t i = 0; i < kQuotes.size(); ++i) {
        // Every quote the same, so whatever the draw picks is this one.
        std::string text = "*";
        for (int k = 1; k <= 103; ++k) text += kQuotes[i] + "*";
        write_collection(text);
        draws.clear();
        const int status = run({[&] {
            ASSERT_FALSE(draws.empty());
            const auto& call = draws.back();
            ASSERT_EQ(call.bytes, kQuotes[i]);
            const QuoteFit& q = fit->quotes[i];
            EXPECT_EQ(fit->client_height, client()->height()) << i;
            EXPECT_EQ(fit->box_top, call.rect.top) << i;
            EXPECT_EQ(fit->box_width, call.rect.right - call.rect.left) << i;
            EXPECT_EQ(fit->line_height, call.line_height) << i;
            EXPECT_EQ(q.lines, static_cast<int>(call.lines.size())) << i;
            ASSERT_FALSE(call.lines.empty());
            EXPECT_EQ(q.bottom, call.lines.back().y + call.line_height) << i;
            press(Qt::Key_Escape, Qt::ShiftModifier);
        }});
        EXPECT_EQ(status, 0) << i;
        EXPECT_TRUE(boxes.empty()) << i << ": " << (boxes.empty() ? "" : boxes.front().text);
    }
    // What check then says of them.
    EXPECT_GT(fit->quotes[0].bottom, fit->client_height) << "the tall one runs below the window";
    EXPECT_LE(fit->quotes[1].bottom, fit->client_height);
    EXPECT_GT(fit->quotes[2].widest_word, fit->box_width);
    EXPECT_EQ(fit->quotes[2].word, "Unbreakable-" + std::string(70, 'w'));
    EXPECT_LE(fit->quotes[1].widest_word, fit->box_width);
    EXPECT_GT(fit->quotes[3].lines, 2) << "the Chinese sentence wraps";
    EXPECT_LE(fit->quotes[3].widest_word, fit->box_width) << "and no run of it is too wide";
}

}  // namespace
