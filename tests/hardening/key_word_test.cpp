// Awkward key words, typed into the Search dialog of the running program and
// given to `zidodi-quotes search`: the quote each finds, or the not-found
// box with the key word exactly as the search saw it.
#include "hardening.h"

#include "platform/kernel.h"
#include "platform/qt/qt_backend.h"
#include "quote/quote.h"
#include "res/KIRVAD.h"
#include "shell/ZIDODI.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <optional>
#include <ostream>

namespace {

const std::string kW63(63, 'w');
const std::string kV63(63, 'v');

// Begins with '*', so quote 0 is empty.
const std::vector<std::string> kQuotes = {
    "",
    "\r\nAlpha beta gamma.\r\n",
    "\r\n<b>x</b> is bold markup.\r\n",
    "\r\nFish &amp; chips.\r\n",
    "\r\n" + kW63 + " is a long word.\r\n",
    "\r\n" + kV63 + "v is longer still.\r\n",
    "\r\nReally !?. Yes.\r\n",
    "\r\nCaf\xc3\xa9 cr\xc3\xa8me (UTF-8).\r\n",
    "\r\nCaf\xe9 au lait (Windows-1252).\r\n",
    "\r\nLast one.\r\n",
    "\r\n\u543e\u8f29\u306f\u732b\u3067\u3042\u308b\u3002\U0001f600\U0001f603\r\n",
};
// An old collection, every quote shown as Windows-1252.
const std::vector<std::string> kOldQuotes = {
    "",
    "\r\nCaf\xe9" " au lait.\r\n",
    "\r\nLa cr\xe8" "me br\xfbl\xe9" "e.\r\n",
    "\r\nDer Buchstabe \xfc, \xfc" "ber alles.\r\n",
    "\r\nLa letra \xf1: ma\xf1" "ana, a\xf1o.\r\n",
    "\r\nCo\xfbt: 5 \x80.\r\n",
    "\r\nNa\xefve six.\r\n",
    "\r\nNa\xefve seven.\r\n",
    "\r\nNa\xefve eight.\r\n",
    "\r\nNa\xefve nine.\r\n",
    "\r\nNa\xefve ten.\r\n",
};
constexpr int kFirstDrawn = 9;

std::string collection_text(const std::vector<std::string>& quotes = kQuotes) {
    std::string t;
    for (const std::string& q : quotes) t += q + "*";
    return t;
}

struct KeyWord {
    const char* name;
    std::string typed;         // as typed into the field (UTF-8) and given to the tool
    int first, second;         // what the search returns for it, twice over
    std::string searched;      // the key word the search gets: at most 63 bytes
    const std::vector<std::string>* quotes = &kQuotes;  // the collection searched
};

void PrintTo(const KeyWord& k, std::ostream* os) { *os << k.name; }

const KeyWord kKeyWords[] = {
    // An empty word matches where the text's first token, the '*', stands,
    // and never moves off it.
    {"empty", "", 0, 0, ""},
    {"63_characters", kW63, 4, QUOTE_NOT_FOUND, kW63},
    {"64_characters_cut_to_a_token", kW63 + "w", 4, QUOTE_NOT_FOUND, kW63},
    // Cut to 63, the word is the start of a longer token: no match.
    {"64_characters_cut_inside_a_token", kV63 + "v", QUOTE_NOT_FOUND, QUOTE_NOT_FOUND, kV63},
    {"500_characters", std::string(500, 'w'), 4, QUOTE_NOT_FOUND, kW63},
    {"only_blanks", "   ", QUOTE_NOT_FOUND, QUOTE_NOT_FOUND, "   "},
    {"only_punctuation", "!?.", 6, QUOTE_NOT_FOUND, "!?."},
    {"markup", "<b>x</b>", 2, QUOTE_NOT_FOUND, "<b>x</b>"},
    {"entity", "&amp;", 3, QUOTE_NOT_FOUND, "&amp;"},
    {"entity_not_there", "&lt;", QUOTE_NOT_FOUND, QUOTE_NOT_FOUND, "&lt;"},
    // Only A-Z and a-z meet their other case. Each quote is searched in
    // the encoding it is shown in: UTF-8, then Windows-1252.
    {"accented", "caf\xc3\xa9", 7, 8, "caf\xc3\xa9"},
    {"accented_capitals", "CAF\xc3\x89", QUOTE_NOT_FOUND, QUOTE_NOT_FOUND, "CAF\xc3\x89"},
    // The '*' that opens the text, followed by a line break, is a token.
    {"a_star_alone", "*", 0, 0, "*"},
    // Text written without spaces: a word between any two of its characters.
    {"kanji_inside_text_without_spaces", "\u732b", 10, QUOTE_NOT_FOUND, "\u732b"},
    {"kana_before_full_width_full_stop", "\u3067\u3042\u308b", 10, QUOTE_NOT_FOUND, "\u3067\u3042\u308b"},
    // Typed in UTF-8, found in an old Windows-1252 collection.
    {"old_cafe", "caf\u00e9", 1, QUOTE_NOT_FOUND, "caf\u00e9", &kOldQuotes},
    {"old_cafe_capitals", "CAF\u00e9", 1, QUOTE_NOT_FOUND, "CAF\u00e9", &kOldQuotes},
    {"old_creme_phrase", "cr\u00e8me br\u00fbl\u00e9e", 2, QUOTE_NOT_FOUND, "cr\u00e8me br\u00fbl\u00e9e", &kOldQuotes},
    {"old_u_umlaut", "\u00fc", 3, QUOTE_NOT_FOUND, "\u00fc", &kOldQuotes},
    {"old_u_umlaut_word", "\u00fc" "ber", 3, QUOTE_NOT_FOUND, "\u00fc" "ber", &kOldQuotes},
    {"old_u_umlaut_capital", "\u00dc" "ber", QUOTE_NOT_FOUND, QUOTE_NOT_FOUND, "\u00dc" "ber", &kOldQuotes},
    {"old_n_tilde", "\u00f1", 4, QUOTE_NOT_FOUND, "\u00f1", &kOldQuotes},
    {"old_n_tilde_word", "ma\u00f1" "ana", 4, QUOTE_NOT_FOUND, "ma\u00f1" "ana", &kOldQuotes},
    {"old_euro", "\u20ac", 5, QUOTE_NOT_FOUND, "\u20ac", &kOldQuotes},
    {"old_never_inside_a_word", "caf", QUOTE_NOT_FOUND, QUOTE_NOT_FOUND, "caf", &kOldQuotes},
    {"old_has_no_such_letter", "caf\u010d", QUOTE_NOT_FOUND, QUOTE_NOT_FOUND, "caf\u010d", &kOldQuotes},
};

class BadKeyWord : public Hardening, public ::testing::WithParamInterface<KeyWord> {
protected:
    void SetUp() override {
        Hardening::SetUp();
        std::memset(SearchWord, 0, sizeof SearchWord);
        write_collection(collection_text(*GetParam().quotes));
    }
    void TearDown() override {
        std::memset(SearchWord, 0, sizeof SearchWord);
        Hardening::TearDown();
    }
};

// The dialog on the screen (not a box), or null.
QDialog* shown_dialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == "dialog") return d;
    return nullptr;
}

struct BoxOnScreen {
    QString title, text, label;
    Qt::TextFormat format = Qt::AutoText, label_format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool over_dialog = false;
};

TEST_P(BadKeyWord, TheSearchDialogFindsItOrSaysSoLiterally) {
    const KeyWord& k = GetParam();
    // The real box, looked at while it is up and then dismissed.
    std::vector<BoxOnScreen> seen;
    set_message_box_presenter([&](const MessageBoxRequest& r) {
        QTimer::singleShot(0, [&] {
            auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(b, nullptr) << "no box up";
            BoxOnScreen s{b->windowTitle(), b->text(), {}, b->textFormat(), Qt::AutoText, b->icon(),
                          b->parentWidget() == shown_dialog()};
            if (auto* label = b->findChild<QLabel*>("qt_msgbox_label")) {
                s.label = label->text();
                s.label_format = label->textFormat();
            }
            seen.push_back(s);
            QTest::mouseClick(b->button(QMessageBox::Ok), Qt::LeftButton);
        });
        return platform::qt::show_message_box(r);
    });
    const std::time_t second = hardening::second_drawing(kFirstDrawn);
    ASSERT_GE(second, 0);
    const int status = run_at(second, {
        [&] {
            EXPECT_EQ(last_drawn(), (*k.quotes)[kFirstDrawn]);
            press(Qt::Key_F3);
        },
        [&] {
            QDialog* d = shown_dialog();
            ASSERT_NE(d, nullptr) << "the Search dialog opened";
            QTest::keyClick(d->windowHandle(), Qt::Key_Tab);
            auto* field = d->findChild<QLineEdit*>(QStringLiteral("item_%1").arg(IDC_KEYWORD));
            ASSERT_NE(field, nullptr);
            ASSERT_TRUE(field->hasFocus());
            // One key press per character, with the character as its text,
            // as a keyboard layout that has it would send.
            for (const QChar c : QString::fromStdString(k.typed))
                QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
            EXPECT_EQ(field->text().toStdString(), k.typed);
            auto* find = d->findChild<QPushButton*>(QStringLiteral("item_%1").arg(IDC_FIND));
            ASSERT_NE(find, nullptr);
            QTest::mouseClick(find, Qt::LeftButton);
        },
        [&] {
            EXPECT_EQ(shown_dialog(), nullptr) << "the dialog closes after every Find";
            EXPECT_EQ(std::string(SearchWord), k.searched);
            if (k.first == QUOTE_NOT_FOUND) {
                ASSERT_EQ(seen.size(), 1u);
                const QString expected =
                    QString::fromStdString("No quotes were found\ncontaining \"" + k.searched + "\"");
                EXPECT_EQ(seen[0].text, expected);
                EXPECT_EQ(seen[0].label, expected) << "what the box shows";
                EXPECT_EQ(seen[0].format, Qt::PlainText);
                EXPECT_EQ(seen[0].label_format, Qt::PlainText);
                EXPECT_EQ(seen[0].title, "");
                EXPECT_EQ(seen[0].icon, QMessageBox::Information);
                EXPECT_TRUE(seen[0].over_dialog);
                EXPECT_EQ(last_drawn(), (*k.quotes)[kFirstDrawn]) << "the quote before stays";
            } else {
                EXPECT_TRUE(seen.empty());
                EXPECT_EQ(last_drawn(), (*k.quotes)[static_cast<size_t>(k.first)]);
            }
            press(Qt::Key_Escape, Qt::ShiftModifier);
        },
    });
    EXPECT_EQ(status, 0);
}

TEST_P(BadKeyWord, SearchGivesTheSameResults) {
    const KeyWord& k = GetParam();
    // As grep: the status says whether the last word found anything.
    const tool_test::ToolRun numbers = tool({"search", "--numbers", "--", k.typed, k.typed});
    EXPECT_EQ(numbers.status, k.second == QUOTE_NOT_FOUND ? 1 : 0) << numbers.err;
    EXPECT_EQ(numbers.out, std::to_string(k.first) + "\n" + std::to_string(k.second) + "\n");

    const tool_test::ToolRun shown = tool({"search", "--", k.typed});
    const bool none = k.first == QUOTE_NOT_FOUND;
    EXPECT_EQ(shown.status, none ? 1 : 0) << shown.err;
    // Printed as the window shows it, in UTF-8.
    EXPECT_EQ(shown.out, none ? "" : utf8_as_shown((*k.quotes)[static_cast<size_t>(k.first)]) + "\n");
    EXPECT_EQ(shown.err, none ? "zidodi-quotes: No quotes were found containing \"" + k.searched + "\"\n" : "");
}

INSTANTIATE_TEST_SUITE_P(Hardening, BadKeyWord, ::testing::ValuesIn(kKeyWords),
                         [](const ::testing::TestParamInfo<KeyWord>& info) { return std::string(info.param.name); });

// Bytes no keyboard gives: the tool passes them to the search unchanged, so
// a Windows-1252 collection is searched in its own bytes; the quote found is
// printed as the window shows it, in UTF-8.
TEST_F(Hardening, SearchTakesKeyWordBytesAsTheyAre) {
    write_collection(collection_text());
    const struct {
        std::string word;
        std::string out;
        std::string err;
    } cases[] = {
        {"caf\xe9", "\r\nCaf\xc3\xa9 au lait (Windows-1252).\r\n\n", ""},
        {"CAF\xe9", "\r\nCaf\xc3\xa9 au lait (Windows-1252).\r\n\n", ""},
        // Not text, so written as escapes.
        {"\x80\xff", "", "zidodi-quotes: No quotes were found containing \"\\x80\\xFF\"\n"},
    };
    for (const auto& c : cases) {
        const tool_test::ToolRun r = tool({"search", c.word});
        EXPECT_EQ(r.status, c.out.empty() ? 1 : 0);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
    std::string every;
    for (int b = 128; b <= 255; ++b) every += static_cast<char>(b);
    const tool_test::ToolRun r = tool({"search", "--numbers", every});
    EXPECT_EQ(r.out, "999\n");
}

// Quote 999 shares its number with "none found": a search that finds it
// reports nothing found, and the next search goes on past it. check warns
// of such a collection (see the bad collections).
TEST_F(Hardening, AMatchInQuote999ReadsAsNoneFound) {
    std::string t = "*";
    for (int k = 1; k <= 1001; ++k) t += (k == 999 || k == 1000 ? " needle " : std::to_string(k)) + "*";
    write_collection(t);
    const tool_test::ToolRun r = tool({"search", "--numbers", "needle", "needle", "needle"});
    EXPECT_EQ(r.out, "999\n1000\n999\n");
    EXPECT_EQ(tool({"search", "needle"}).err, "zidodi-quotes: No quotes were found containing \"needle\"\n");
}

}  // namespace
