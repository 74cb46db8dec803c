// The About and Search dialogs as a user meets them in the running program:
// opened by their keys and menu items, driven with real keys and clicks,
// and what the window and the boxes show afterwards.
#include "gui_fixture.h"
#include "dialogs_fixture.h"

#include "platform/qt/qt_backend.h"
#include "quote/quote.h"
#include "res/KIRVAD.h"
#include "shell/ZIDODI.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstring>
#include <map>

namespace {

const std::string kLongRun(63, 'a');

// 110 quotes, "Quote number k"; 20 and 45 hold "apple" (one of them as
// "Apple"), 60 a run of 63 letters.
std::string fruit_collection() {
    std::string text = "*";
    for (int k = 1; k <= 110; ++k) {
        std::string q = "Quote number " + std::to_string(k);
        if (k == 20) q += ", an apple a day";
        if (k == 45) q += ": Apple pie";
        if (k == 60) q += " " + kLongRun + " end";
        text += "\r\n" + q + "\r\n*";
    }
    return text;
}

struct BoxSeen {
    std::string text;
    std::optional<std::string> caption;
    UINT type;
    bool over_open_dialog;   // owned by the dialog on the screen
    std::string drawn_then;  // what the main window showed meanwhile
};

class Dialogs : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        write_collection(fruit_collection());
        std::memset(SearchWord, 0, sizeof SearchWord);
        set_message_box_presenter([this](const MessageBoxRequest& r) {
            QDialog* d = shown_dialog();
            seen.push_back({r.text, r.caption, r.type, d && r.owner == dialog_handle(d), last_drawn()});
            return IDOK;
        });
    }
    void TearDown() override {
        std::memset(SearchWord, 0, sizeof SearchWord);
        GuiTest::TearDown();
    }

    // Quote k as the store cuts it: the bytes between the k-th '*' and the next.
    std::string quote(int k) const {
        std::size_t pos = 0;
        for (int i = 0; i < k; ++i) pos = collection.find('*', pos) + 1;
        return collection.substr(pos, collection.find('*', pos) - pos);
    }

    static QWindow* dialog_window() {
        QDialog* d = shown_dialog();
        return d ? d->windowHandle() : nullptr;
    }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        ASSERT_NE(dialog_window(), nullptr) << "no dialog open";
        QTest::keyClick(dialog_window(), k, m);
    }
    static void type(const std::string& text) {
        ASSERT_NE(dialog_window(), nullptr) << "no dialog open";
        for (char c : text) QTest::keyClick(dialog_window(), c);
    }
    template <typename T>
    static T* item(int id) {
        QDialog* d = shown_dialog();
        return d ? d->findChild<T*>(QStringLiteral("item_%1").arg(id)) : nullptr;
    }
    static void click(int id) {
        auto* b = item<QPushButton>(id);
        ASSERT_NE(b, nullptr) << "no button " << id;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Opens the Help menu, then (next step) clicks item `index` of it.
    std::vector<std::function<void()>> menu_item(int index) {
        return {[this] {
                    QMenuBar* bar = menu_bar();
                    ASSERT_NE(bar, nullptr);
                    click_at(bar, bar->actionGeometry(bar->actions().value(0)).center());
                },
                [index] {
                    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    ASSERT_NE(menu, nullptr) << "the Help menu opened";
                    click_at(menu, menu->actionGeometry(menu->actions().value(index)).center());
                }};
    }

    // cwCenter's place: the dialog's outer rectangle centred, halves
    // truncated, on the main window's client area as the window system has
    // it; what Qt shows is the dialog's client area inside that rectangle.
    void expect_centred(QDialog* d) const {
        SCOPED_TRACE(d->windowTitle().toStdString());
        const QRect client_area(client()->mapToGlobal(QPoint(0, 0)), client()->size());
        RECT rc;
        GetClientRect(hWndMain, &rc);
        POINT origin{0, 0};
        ClientToScreen(hWndMain, &origin);
        EXPECT_EQ(QRect(origin.x, origin.y, rc.right, rc.bottom), client_area);

        const HWND h = dialog_handle(d);
        RECT outer;
        GetWindowRect(h, &outer);
        const int w = outer.right - outer.left, hgt = outer.bottom - outer.top;
        EXPECT_EQ(outer.left, client_area.left() + client_area.width() / 2 - w / 2);
        EXPECT_EQ(outer.top, client_area.top() + client_area.height() / 2 - hgt / 2);
        RECT dc;
        GetClientRect(h, &dc);
        POINT dorigin{0, 0};
        ClientToScreen(h, &dorigin);
        EXPECT_EQ(d->geometry(), QRect(dorigin.x, dorigin.y, dc.right, dc.bottom));
        EXPECT_GE(dorigin.x, outer.left);
        EXPECT_LE(dorigin.x + dc.right, outer.right);
    }

    std::vector<BoxSeen> seen;
};

// F3, Tab to the field, a key word, "Find" by click and then by Space: the
// quotes that hold it one after the other, then the not-found box over the
// dialog each time, with the last quote found still in the window.
TEST_F(Dialogs, TheRoadOfOneSearch) {
    const std::string first = quote_at(1000);
    ASSERT_EQ(first.find("apple"), std::string::npos);
    ASSERT_EQ(first.find("Apple"), std::string::npos);
    const std::string not_found = "No quotes were found\ncontaining \"apple\"";
    int paints = 0;
    const int status = run({
        [&] {
            EXPECT_EQ(last_drawn(), first);
            press(Qt::Key_F3);
        },
        [&] {
            QDialog* d = shown_dialog();
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle(), "Search Word");
            expect_centred(d);
            EXPECT_EQ(item<QLineEdit>(IDC_KEYWORD)->text(), "") << "no key word yet";
            EXPECT_EQ(QApplication::focusWidget(), item<QPushButton>(IDC_FIND));
            EXPECT_FALSE(frame()->isEnabled());
            key(Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), item<QLineEdit>(IDC_KEYWORD));
            type("apple");
            click(IDC_FIND);
        },
        [&] {
            EXPECT_EQ(shown_dialog(), nullptr) << "closed after Find";
            EXPECT_TRUE(frame()->isEnabled());
            EXPECT_STREQ(SearchWord, "apple");
            EXPECT_EQ(last_drawn(), quote(20));
            press(Qt::Key_F3);
        },
        [&] {
            EXPECT_EQ(item<QLineEdit>(IDC_KEYWORD)->text(), "apple") << "the last key word";
            EXPECT_EQ(QApplication::focusWidget(), item<QPushButton>(IDC_FIND));
            key(Qt::Key_Space);
        },
        [&] {
            EXPECT_EQ(shown_dialog(), nullptr);
            EXPECT_EQ(last_drawn(), quote(45)) << "the next quote, whatever the case";
            EXPECT_TRUE(seen.empty());
            paints = paint_count();
            press(Qt::Key_F3);
        },
        [&] { key(Qt::Key_Space); },
        [&] {
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(seen[0].text, not_found);
            EXPECT_EQ(seen[0].caption, std::optional<std::string>(""));
            EXPECT_EQ(seen[0].type, MB_ICONASTERISK);
            EXPECT_TRUE(seen[0].over_open_dialog);
            EXPECT_EQ(seen[0].drawn_then, quote(45));
            EXPECT_EQ(shown_dialog(), nullptr) << "closed once the box was gone";
            EXPECT_GT(paint_count(), paints) << "repainted";
            EXPECT_EQ(last_drawn(), quote(45)) << "the previous quote stays";
            press(Qt::Key_F3);
        },
        [&] { key(Qt::Key_Space); },
        [&] {
            ASSERT_EQ(seen.size(), 2u) << "every further Find";
            EXPECT_EQ(seen[1].text, not_found);
            EXPECT_TRUE(seen[1].over_open_dialog);
            EXPECT_EQ(last_drawn(), quote(45));
            press(Qt::Key_Escape, Qt::ShiftModifier);
        },
    });
    EXPECT_EQ(status, 0);
}

// The real box: plain text (a key word that looks like markup is shown as
// typed), two lines, no caption, the information icon, over the Search
// dialog, which is still open when the box goes and closes after it.
TEST_F(Dialogs, TheNotFoundBoxIsShownOverTheOpenDialogAndTheKeyWordLiterally) {
    const std::string word = "<b>x</b>";
    struct {
        bool looked = false;
        QString title, text, label_text;
        Qt::TextFormat format = Qt::AutoText, label_format = Qt::AutoText;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool parent_is_dialog = false, dialog_visible = false;
        bool open_after_box = false;
    } box;
    set_message_box_presenter([&](const MessageBoxRequest& r) {
        QTimer::singleShot(0, [&] {
            auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(b, nullptr) << "no box up";
            box.looked = true;
            box.title = b->windowTitle();
            box.text = b->text();
            box.format = b->textFormat();
            box.icon = b->icon();
            QDialog* d = shown_dialog();
            box.parent_is_dialog = d && b->parentWidget() == d;
            box.dialog_visible = d && d->isVisible();
            if (auto* label = b->findChild<QLabel*>("qt_msgbox_label")) {
                box.label_text = label->text();
                box.label_format = label->textFormat();
            }
            // The main window's keys are dead under the box too.
            now = 1001;
            for (QWindow* w : {frame()->windowHandle(), d ? d->windowHandle() : nullptr})
                for (Qt::Key k : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3}) if (w) QTest::keyClick(w, k);
            QTest::mouseClick(b->button(QMessageBox::Ok), Qt::LeftButton);
        });
        const int result = platform::qt::show_message_box(r);
        box.open_after_box = shown_dialog() != nullptr;
        return result;
    });
    const int status = run({
        [&] { press(Qt::Key_F3); },
        [&] {
            key(Qt::Key_Tab);
            type(word);
            click(IDC_FIND);
        },
        [&] {
            ASSERT_TRUE(box.looked);
            const QString expected = QString::fromStdString("No quotes were found\ncontaining \"" + word + "\"");
            EXPECT_EQ(box.text, expected);
            EXPECT_EQ(box.label_text, expected);
            EXPECT_EQ(box.format, Qt::PlainText);
            EXPECT_EQ(box.label_format, Qt::PlainText);
            EXPECT_EQ(box.title, "");
            EXPECT_EQ(box.icon, QMessageBox::Information);
            EXPECT_TRUE(box.parent_is_dialog);
            EXPECT_TRUE(box.dialog_visible);
            EXPECT_TRUE(box.open_after_box) << "the dialog waits for the box to go";
            EXPECT_EQ(shown_dialog(), nullptr) << "and then closes";
            EXPECT_EQ(last_drawn(), quote_at(1000));
            press(Qt::Key_Escape, Qt::ShiftModifier);
        },
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(watcher.shown, (std::vector<QString>{"KIRVA", "Search Word", ""}))
        << "one dialog and one box, nothing opened under the box";
}

// Enter, in the field or on "Find", leaves the dialog as it is; Esc and
// the title bar's close cancel it, and only the repaint follows.
class SearchCancel : public Dialogs, public ::testing::WithParamInterface<const char*> {};

TEST_P(SearchCancel, EnterDoesNothingAndCancellingChangesNothingButTheRepaint) {
    const std::string way = GetParam();
    int paints = 0;
    const int status = run({
        [&] { press(Qt::Key_F3); },
        [&] {
            paints = paint_count();
            key(Qt::Key_Tab);
            type("apple");
            key(Qt::Key_Return);
        },
        [&] {
            EXPECT_NE(shown_dialog(), nullptr) << "Enter in the field";
            key(Qt::Key_Tab, Qt::ShiftModifier);
            EXPECT_EQ(QApplication::focusWidget(), item<QPushButton>(IDC_FIND));
            key(Qt::Key_Return);
        },
        [&] {
            EXPECT_NE(shown_dialog(), nullptr) << "Enter on Find";
            EXPECT_STREQ(SearchWord, "");
            EXPECT_EQ(paint_count(), paints) << "Enter searched nothing, closed nothing";
            if (way == "Esc") key(Qt::Key_Escape);
            else shown_dialog()->windowHandle()->close();
        },
        [&] {
            EXPECT_EQ(shown_dialog(), nullptr);
            EXPECT_STREQ(SearchWord, "");
            EXPECT_EQ(search_state.counter, 0);
            EXPECT_GT(paint_count(), paints) << "the repaint";
            EXPECT_EQ(last_drawn(), quote_at(1000));
            EXPECT_TRUE(seen.empty());
            press(Qt::Key_F3);
        },
        [&] {
            EXPECT_EQ(item<QLineEdit>(IDC_KEYWORD)->text(), "") << "what was typed is not kept";
            key(Qt::Key_Escape);
        },
        [&] { press(Qt::Key_Escape, Qt::ShiftModifier); },
    });
    EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, SearchCancel, ::testing::Values("Esc", "title bar close"));

// The field takes the whole key word; the search gets its first 63
// characters, which the next dialog shows.
TEST_F(Dialogs, AKeyWordOf64OrMoreCharactersIsCutTo63) {
    const std::string typed = kLongRun + "bbbbbbb";
    const int status = run({
        [&] { press(Qt::Key_F3); },
        [&] {
            key(Qt::Key_Tab);
            type(typed);
            EXPECT_EQ(item<QLineEdit>(IDC_KEYWORD)->text().toStdString(), typed);
            click(IDC_FIND);
        },
        [&] {
            EXPECT_EQ(std::string(SearchWord), kLongRun);
            EXPECT_EQ(last_drawn(), quote(60));
            press(Qt::Key_F3);
        },
        [&] {
            EXPECT_EQ(item<QLineEdit>(IDC_KEYWORD)->text().toStdString(), kLongRun);
            key(Qt::Key_Escape);
        },
        [&] { press(Qt::Key_Escape, Qt::ShiftModifier); },
    });
    EXPECT_EQ(status, 0);
}

// While a dialog is open, F1, F2, F3, Shift+Esc and Ctrl+C do nothing,
// pressed in the dialog or at the main window.
class DeadKeys : public Dialogs, public ::testing::WithParamInterface<std::pair<Qt::Key, const char*>> {};

TEST_P(DeadKeys, TheMainWindowsKeysAreDeadWhileADialogIsOpen) {
    const auto [open_key, title] = GetParam();
    int paints = 0;
    const int status = run({
        [&] { press(open_key); },
        [&] {
            ASSERT_NE(shown_dialog(), nullptr);
            EXPECT_EQ(shown_dialog()->windowTitle(), title);
            paints = paint_count();
            now = 1001;  // F2 would show another quote
            QGuiApplication::clipboard()->setText("kept");
            for (auto [k, m] : {std::pair{Qt::Key_F1, Qt::NoModifier}, {Qt::Key_F2, Qt::NoModifier},
                                {Qt::Key_F3, Qt::NoModifier}, {Qt::Key_Escape, Qt::ShiftModifier},
                                {Qt::Key_C, Qt::ControlModifier}}) {
                key(k, m);
                press(k, m);
            }
        },
        [&] {
            EXPECT_EQ(shown_dialog_count(), 1);
            ASSERT_NE(shown_dialog(), nullptr) << "Shift+Esc closed nothing";
            EXPECT_EQ(shown_dialog()->windowTitle(), title);
            EXPECT_EQ(paint_count(), paints);
            EXPECT_EQ(std::string(szText), quote_at(1000));
            EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
            key(Qt::Key_Escape);
        },
        [&] {
            EXPECT_EQ(shown_dialog(), nullptr);
            press(Qt::Key_F2);
        },
        [&] {
            EXPECT_EQ(last_drawn(), quote_at(1001)) << "the keys work again";
            press(Qt::Key_Escape, Qt::ShiftModifier);
        },
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(watcher.shown, (std::vector<QString>{"KIRVA", title}));
}

INSTANTIATE_TEST_SUITE_P(BothDialogs, DeadKeys,
                         ::testing::Values(std::pair{Qt::Key_F1, "ABOUT KIRVA"}, std::pair{Qt::Key_F3, "Search Word"}));

// What became of the windows, in order: activated, or hidden (the dialog
// shown again, as the hand-over's later retry does). Qt forgets a filter
// that is gone, and the watched windows need not outlive it.
class ActivationOrder : public QObject {
public:
    std::vector<std::string> seen;
    void watch(QWidget* w, const char* name) {
        names_[w] = name;
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto it = names_.find(watched);
        if (it == names_.end()) return false;
        if (event->type() == QEvent::WindowActivate) seen.push_back(it->second + " active");
        if (event->type() == QEvent::Hide) seen.push_back(it->second + " hidden");
        return false;
    }

private:
    std::map<QObject*, std::string> names_;
};

// A click on the main window a dialog keeps disabled, which the window
// manager answers by activating the main window: the dialog takes the
// keyboard back at once, not only through the retry that shows it again a
// moment later where a desktop refuses the first request.
class GiveWay : public Dialogs, public ::testing::WithParamInterface<std::pair<Qt::Key, const char*>> {};

TEST_P(GiveWay, TheDialogTakesTheKeyboardBackFromAClickOnTheMainWindow) {
    const auto [open_key, title] = GetParam();
    ActivationOrder order;
    const int status = run({
        [&, open_key = open_key] { press(open_key); },
        [&, title = title] {
            QDialog* d = shown_dialog();
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle(), title);
            ASSERT_TRUE(d->isActiveWindow());
            EXPECT_FALSE(frame()->isEnabled());
            order.watch(frame(), "main");
            order.watch(d, "dialog");
            frame()->activateWindow();  // the window manager's answer to the click
        },
        [&] {
            QDialog* d = shown_dialog();
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(order.seen, (std::vector<std::string>{"main active", "dialog active"}))
                << "the dialog has the keyboard before any retry showed it again";
            EXPECT_TRUE(d->isActiveWindow());
            EXPECT_TRUE(d->isAncestorOf(QApplication::focusWidget()));
            key(Qt::Key_Escape);
        },
        [&] {
            EXPECT_EQ(shown_dialog(), nullptr);
            EXPECT_TRUE(frame()->isActiveWindow());
            press(Qt::Key_Escape, Qt::ShiftModifier);
        },
    });
    EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(BothDialogs, GiveWay,
                         ::testing::Values(std::pair{Qt::Key_F1, "ABOUT KIRVA"}, std::pair{Qt::Key_F3, "Search Word"}),
                         [](const auto& info) { return info.param.first == Qt::Key_F1 ? "About" : "Search"; });

// About, by F1 or the menu item, centred on the main window's client area,
// shut by " OK" (click or Space), Esc or the title bar's close; nothing
// else changes.
struct AboutCase {
    const char* name;
    bool by_menu;
    const char* close;  // "click", "space", "esc", "title"
};

void PrintTo(const AboutCase& c, std::ostream* os) { *os << c.name; }

class About : public Dialogs, public ::testing::WithParamInterface<AboutCase> {};

TEST_P(About, OpensCentredOnTheClientAreaAndEachWayShutsIt) {
    const AboutCase c = GetParam();
    std::vector<std::function<void()>> steps;
    if (c.by_menu) steps = menu_item(0);
    else steps.push_back([&] { press(Qt::Key_F1); });
    steps.push_back([&] {
        QDialog* d = shown_dialog();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "ABOUT KIRVA");
        auto* ok = item<QPushButton>(IDOK);
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), " OK");
        EXPECT_EQ(QApplication::focusWidget(), ok);
        const std::string credits = item<QLabel>(IDC_TEXT)->text().toStdString();
        EXPECT_EQ(credits.rfind("KIRVA (", 0), 0u) << credits;
        EXPECT_NE(credits.find("is a FREE program"), std::string::npos);
        EXPECT_TRUE(credits.ends_with("Keep Coming Back, and Pass This On!"));
        EXPECT_GT(credits.size(), 170u);
        EXPECT_LT(credits.size(), 230u);
        ASSERT_NE(item<QLabel>(-1), nullptr);
        EXPECT_FALSE(item<QLabel>(-1)->pixmap().isNull());

        expect_centred(d);

        const std::string way = c.close;
        if (way == "click") click(IDOK);
        else if (way == "space") key(Qt::Key_Space);
        else if (way == "esc") key(Qt::Key_Escape);
        else d->windowHandle()->close();
    });
    steps.push_back([&] {
        EXPECT_EQ(shown_dialog(), nullptr);
        EXPECT_EQ(last_drawn(), quote_at(1000));
        EXPECT_STREQ(SearchWord, "");
        EXPECT_TRUE(seen.empty());
        EXPECT_TRUE(frame()->isEnabled());
        press(Qt::Key_Escape, Qt::ShiftModifier);
    });
    EXPECT_EQ(run(steps), 0);
}

// "Find" has the focus when the dialog opens, and the user can see it:
// the button looks different once the focus has moved on to the field.
TEST_F(Dialogs, FindShowsItsFocusMarkWhenTheDialogOpens) {
    QImage focused, unfocused;
    const int status = run({
        [&] { press(Qt::Key_F3); },
        [&] {
            auto* find = item<QPushButton>(IDC_FIND);
            ASSERT_NE(find, nullptr);
            ASSERT_EQ(QApplication::focusWidget(), find);
            focused = find->grab().toImage();
            key(Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), item<QLineEdit>(IDC_KEYWORD));
            unfocused = find->grab().toImage();
            key(Qt::Key_Escape);
        },
        [&] { press(Qt::Key_Escape, Qt::ShiftModifier); },
    });
    EXPECT_EQ(status, 0);
    ASSERT_FALSE(focused.isNull());
    EXPECT_EQ(focused.size(), unfocused.size());
    EXPECT_NE(focused, unfocused) << "no focus mark on Find";
}

// The window manager or the user moves the main window: both dialogs open
// centred on where its client area is now, not where it was created.
TEST_F(Dialogs, DialogsCentreOnTheWindowWhereverItWasMoved) {
    QPoint created;
    const int status = run({
        [&] {
            created = frame()->pos();
            frame()->move(created + QPoint(217, 143));
        },
        [&] {
            ASSERT_EQ(frame()->pos(), created + QPoint(217, 143));
            press(Qt::Key_F1);
        },
        [&] {
            QDialog* d = shown_dialog();
            ASSERT_NE(d, nullptr);
            expect_centred(d);
            key(Qt::Key_Escape);
        },
        [&] {
            ASSERT_EQ(shown_dialog(), nullptr);
            frame()->move(created + QPoint(-31, 9));
        },
        [&] { press(Qt::Key_F3); },
        [&] {
            QDialog* d = shown_dialog();
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle(), "Search Word");
            expect_centred(d);
            key(Qt::Key_Escape);
        },
        [&] {
            EXPECT_EQ(shown_dialog(), nullptr);
            EXPECT_EQ(last_drawn(), quote_at(1000));
            press(Qt::Key_Escape, Qt::ShiftModifier);
        },
    });
    EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, About,
                         ::testing::Values(AboutCase{"F1_OkClick", false, "click"}, AboutCase{"Menu_Esc", true, "esc"},
                                           AboutCase{"F1_TitleClose", false, "title"},
                                           AboutCase{"Menu_OkSpace", true, "space"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
