// The program's two templates run by DialogBox on the Qt backend, with a
// procedure that records what it is told: the keys and clicks of a dialog
// as the messages the procedure gets, the owner put aside meanwhile, the
// controls' look, text, places and names.
#include "idle_steps.h"
#include "dialogs_fixture.h"

#include "platform/qt/qt_backend.h"
#include "test_support/driver.h"
#include "res/KIRVAD.h"
#include "res/resources.h"

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

struct Seen {
    UINT message;
    WPARAM wParam;
    WORD code;
};

std::vector<Seen> g_seen;
std::function<void(HWND)> g_on_init;

// Ends the dialog on command 999 only, so every other command is seen.
BOOL recording_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    g_seen.push_back({message, wParam, HIWORD(static_cast<DWORD>(lParam))});
    if (message == WM_INITDIALOG) {
        if (g_on_init) g_on_init(dialog);
        return TRUE;
    }
    if (message == WM_COMMAND && wParam == 999) EndDialog(dialog, 5);
    return message == WM_COMMAND;
}

std::vector<LRESULT> g_main_keys;

LRESULT main_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN || message == WM_CHAR) g_main_keys.push_back(message);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class DialogQt : public ::testing::Test {
protected:
    void SetUp() override {
        g_seen.clear();
        g_main_keys.clear();
        g_on_init = {};
        instance = platform::create_instance(zidodi_resources);
    }
    void TearDown() override {
        platform::test::set_idle_hook({});
        platform::test::reset_windows();
    }

    // Runs the dialog to its end, one step per idle moment of its loop.
    int run(LPCSTR name, HWND owner, std::vector<std::function<void()>> steps) {
        return run_steps("the dialog", steps, [&] { return DialogBox(instance, name, owner, recording_proc); });
    }

    std::vector<std::pair<UINT, WORD>> commands() const {
        std::vector<std::pair<UINT, WORD>> out;
        for (const Seen& s : g_seen)
            if (s.message == WM_COMMAND) out.emplace_back(s.wParam, s.code);
        return out;
    }

    platform::qt::QtBackend backend;
    platform::test::Driver driver;
    HINSTANCE instance = nullptr;
};

// Tab and Shift+Tab go round the two tab stops; Space and a click press
// "Find"; Enter, in the field or on the button, is IDOK; Esc is IDCANCEL;
// typing is EN_CHANGE from the field; the title bar's close is WM_CLOSE.
// No key reaches the procedure as a key.
TEST_F(DialogQt, KeysAndClicksInTheSearchDialogBecomeItsCommands) {
    QDialog* d = nullptr;
    QWidget* find = nullptr;
    QWidget* field = nullptr;
    std::vector<QWidget*> focus;
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(d->windowHandle(), k, m);
    };
    const int result = run(MAKEINTRESOURCE(SEARCHDLG), nullptr, {
        [&] {
            d = shown_dialog();
            ASSERT_NE(d, nullptr);
            find = d->findChild<QPushButton*>("item_103");
            field = d->findChild<QLineEdit*>("item_101");
            ASSERT_TRUE(find && field);
            focus.push_back(QApplication::focusWidget());
            key(Qt::Key_Tab);
            focus.push_back(QApplication::focusWidget());
            key(Qt::Key_Tab);
            focus.push_back(QApplication::focusWidget());
            key(Qt::Key_Tab, Qt::ShiftModifier);
            focus.push_back(QApplication::focusWidget());
            QTest::keyClick(d->windowHandle(), 'a');
            QTest::keyClick(d->windowHandle(), 'b');
        },
        [&] {
            char buffer[64];
            EXPECT_EQ(GetDlgItemText(dialog_handle(d), IDC_KEYWORD, buffer, sizeof buffer), 2);
            EXPECT_STREQ(buffer, "ab");
            key(Qt::Key_Return);
        },
        [&] { key(Qt::Key_Escape); },
        [&] {
            key(Qt::Key_Tab, Qt::ShiftModifier);
            EXPECT_EQ(QApplication::focusWidget(), find);
            key(Qt::Key_Enter, Qt::KeypadModifier);
        },
        [&] {
            for (Qt::Key k : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3}) key(k);
            key(Qt::Key_Space);
        },
        [&] { QTest::mouseClick(find, Qt::LeftButton); },
        [&] { d->windowHandle()->close(); },
        [&] {
            EXPECT_TRUE(d->isVisible()) << "closing is the procedure's choice";
            PostMessage(dialog_handle(d), WM_COMMAND, 999, 0);
        },
    });
    EXPECT_EQ(result, 5);
    EXPECT_EQ(focus, (std::vector<QWidget*>{find, field, find, field}));
    EXPECT_EQ(commands(), (std::vector<std::pair<UINT, WORD>>{{IDC_KEYWORD, EN_CHANGE},
                                                            {IDC_KEYWORD, EN_CHANGE},
                                                            {IDOK, BN_CLICKED},
                                                            {IDCANCEL, BN_CLICKED},
                                                            {IDOK, BN_CLICKED},
                                                            {IDC_FIND, BN_CLICKED},
                                                            {IDC_FIND, BN_CLICKED},
                                                            {IDCANCEL, BN_CLICKED},
                                                            {999, 0}}));
    for (const Seen& s : g_seen) {
        EXPECT_NE(s.message, WM_KEYDOWN);
        EXPECT_NE(s.message, WM_CHAR);
    }
    EXPECT_EQ(std::count_if(g_seen.begin(), g_seen.end(), [](const Seen& s) { return s.message == WM_CLOSE; }), 1);
}

// While the dialog runs, its owner is disabled and takes no keys; after
// it, the owner is enabled and has the keyboard again.
TEST_F(DialogQt, TheOwnerIsPutAsideWhileTheDialogRuns) {
    WNDCLASS wc{};
    wc.lpfnWndProc = main_proc;
    wc.hInstance = instance;
    wc.lpszClassName = "OWNERTEST";
    ASSERT_NE(RegisterClass(&wc), 0);
    const HWND main = CreateWindow("OWNERTEST", "owner", WS_CAPTION | WS_SYSMENU, 50, 50, 400, 300, nullptr,
                                   nullptr, instance, nullptr);
    ASSERT_NE(main, nullptr);
    ShowWindow(main, SW_SHOWNORMAL);
    QWidget* frame = backend.widget(main);
    QWidget* client = frame->findChild<QWidget*>("client");
    run("ABOUT", main, {[&] {
            QDialog* d = shown_dialog();
            ASSERT_NE(d, nullptr);
            EXPECT_FALSE(frame->isEnabled());
            EXPECT_TRUE(d->isEnabled());
            EXPECT_EQ(d->windowHandle()->transientParent(), frame->windowHandle());
            QTest::keyClick(frame->windowHandle(), Qt::Key_F2);
            QTest::keyClick(frame->windowHandle(), 'a');
            PostMessage(dialog_handle(d), WM_COMMAND, 999, 0);
        }});
    EXPECT_TRUE(g_main_keys.empty()) << "the owner got keys while the dialog ran";
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_EQ(frame->focusWidget(), client);
    QTest::keyClick(frame->windowHandle(), Qt::Key_F2);
    MSG msg;
    platform::test::set_idle_hook([] { PostQuitMessage(0); });
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    EXPECT_EQ(g_main_keys, std::vector<LRESULT>{WM_KEYDOWN}) << "keys reach the owner again";
}

// Text in and out: the field shows what SetDlgItemText gave, as the one
// display conversion reads it; what is typed comes back as UTF-8; a label
// shows markup as the characters it is made of.
TEST_F(DialogQt, ControlTextIsPlainTextBothWays) {
    g_on_init = [](HWND d) {
        SetDlgItemText(d, IDC_KEYWORD, "caf\xE9");
        SetDlgItemText(d, IDC_TEXT, "<b>x</b> & y");
    };
    run(MAKEINTRESOURCE(SEARCHDLG), nullptr, {[&] {
            QDialog* d = shown_dialog();
            ASSERT_NE(d, nullptr);
            auto* field = d->findChild<QLineEdit*>("item_101");
            auto* label = d->findChild<QLabel*>("item_102");
            ASSERT_TRUE(field && label);
            EXPECT_EQ(field->text(), QString::fromUtf8("caf\xC3\xA9"));
            EXPECT_EQ(label->text(), "<b>x</b> & y");
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            field->clear();
            QTest::keyClicks(field, "na");
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_Idiaeresis, QString::fromUtf8("\xC3\xAF"), Qt::NoModifier);
            QTest::keyClicks(field, "ve");
            char buffer[64];
            GetDlgItemText(dialog_handle(d), IDC_KEYWORD, buffer, sizeof buffer);
            EXPECT_STREQ(buffer, "na\xC3\xAFve");
            PostMessage(dialog_handle(d), WM_COMMAND, 999, 0);
        }});
}

// The look the templates ask for: plain push buttons, none of them the
// default; a bordered field that scrolls sideways and takes any length;
// word-wrapped left-aligned labels; the icon.
TEST_F(DialogQt, ControlsLookAsTheTemplatesAsk) {
    for (LPCSTR name : {"ABOUT", MAKEINTRESOURCE(SEARCHDLG)}) {
        run(name, nullptr, {[&] {
                QDialog* d = shown_dialog();
                ASSERT_NE(d, nullptr);
                for (QPushButton* b : d->findChildren<QPushButton*>()) {
                    EXPECT_FALSE(b->autoDefault()) << b->text().toStdString();
                    EXPECT_FALSE(b->isDefault()) << b->text().toStdString();
                }
                for (QLabel* l : d->findChildren<QLabel*>()) {
                    if (!l->pixmap().isNull()) continue;
                    EXPECT_TRUE(l->wordWrap());
                    EXPECT_EQ(l->alignment(), Qt::AlignLeft | Qt::AlignTop);
                }
                if (auto* field = d->findChild<QLineEdit*>("item_101")) {
                    EXPECT_TRUE(field->hasFrame());
                    field->setFocus();
                    const QString longer(70, QLatin1Char('w'));
                    QTest::keyClicks(field, longer);
                    EXPECT_EQ(field->text(), longer) << "no length limit";
                    field->repaint();  // the field scrolls as it paints
                    EXPECT_LE(field->inputMethodQuery(Qt::ImCursorRectangle).toRect().right(), field->width()) << "the end of the text is in view";
                }
                if (auto* icon = d->findChild<QLabel*>("item_-1")) {
                    EXPECT_FALSE(icon->pixmap().isNull());
                    EXPECT_EQ(icon->pixmap().size(), QSize(32, 32));
                }
                PostMessage(dialog_handle(d), WM_COMMAND, 999, 0);
            }});
    }
}

// Each control at its dialog units in pixels of the dialog's own font, the
// system's sans-serif face at 8 points.
TEST_F(DialogQt, ControlsLandAtTheirDialogUnitsInTheDialogsFont) {
    struct Item {
        int id;
        int x, y, cx, cy;
    };
    struct Case {
        LPCSTR name;
        int cx, cy;
        std::vector<Item> items;
    };
    const Case cases[] = {
        {"ABOUT", 152, 86, {{IDOK, 20, 66, 22, 14}, {IDC_TEXT, 9, 10, 137, 48}, {-1, 106, 60, 0, 0}}},
        {MAKEINTRESOURCE(SEARCHDLG),
         160,
         49,
         {{IDC_FIND, 60, 33, 40, 14}, {IDC_KEYWORD, 26, 17, 109, 12}, {IDC_TEXT, 26, 5, 100, 8}}},
    };
    for (const Case& c : cases) {
        run(c.name, nullptr, {[&] {
                QDialog* d = shown_dialog();
                ASSERT_NE(d, nullptr);
                SCOPED_TRACE(d->windowTitle().toStdString());
                QFont sans(QStringLiteral("Sans Serif"));
                sans.setStyleHint(QFont::SansSerif);
                EXPECT_EQ(QFontInfo(d->font()).family(), QFontInfo(sans).family());
                EXPECT_EQ(d->font().pointSize(), 8);
                const DWORD units = backend.font_base_units("Helv", 8);
                const int bx = LOWORD(units), by = HIWORD(units);
                ASSERT_GT(bx, 0);
                EXPECT_EQ(d->size(), QSize(c.cx * bx / 4, c.cy * by / 8));
                for (const Item& i : c.items) {
                    QWidget* w = d->findChild<QWidget*>(QStringLiteral("item_%1").arg(i.id));
                    ASSERT_NE(w, nullptr) << i.id;
                    // The icon control is as big as its icon.
                    const QSize size = i.id == -1 ? QSize(32, 32) : QSize(i.cx * bx / 4, i.cy * by / 8);
                    EXPECT_EQ(w->geometry(), QRect(QPoint(i.x * bx / 4, i.y * by / 8), size)) << i.id;
                }
                PostMessage(dialog_handle(d), WM_COMMAND, 999, 0);
            }});
    }
}

// A dialog font's base units: its average letter width (half the width of
// the 52 letters over 26, rounded) and its height, or the spacing of its
// rows rounded up where that is more.
DWORD base_units_in(const QFont& font) {
    const QFontMetrics fm(font);
    const int letters = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const int row = std::max(fm.height(), static_cast<int>(std::ceil(QFontMetricsF(font).lineSpacing())));
    return (static_cast<DWORD>(row) << 16) | static_cast<DWORD>((letters / 26 + 1) / 2);
}

// The lowest row of ink a label's text has when drawn with room to spare
// below its control (-1 for none): a row at or below the control's height
// is one the user does not see, cut at the control's bottom edge.
int lowest_ink_row(QLabel* label) {
    const QSize size = label->size();
    label->resize(size.width(), size.height() * 2);
    const QImage drawn = label->grab().toImage();
    label->resize(size);
    const QRgb paper = drawn.pixel(drawn.width() - 1, drawn.height() - 1);
    for (int y = drawn.height() - 1; y >= 0; --y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixel(x, y) != paper) return y;
    return -1;
}

// The dialogs follow the desktop's font size as the main window does (Qt
// takes the desktop's font as the application font; setting that here is
// what a larger GTK or Qt font does): at Qt's own 9 points each dialog is
// the size it has always been, to the pixel; at a larger font its font is
// as much larger than its template's and the dialog and every control but
// the icon grow with it, still at their dialog units in that font, no
// control over another, and no row of a label's text cut at its foot.
TEST_F(DialogQt, DialogsGrowWithTheDesktopsFontAndKeepTheirSizeAtTheUsualOne) {
    struct Case {
        const char* which;
        LPCSTR name;
        int index;  // of the template
        double desktop_points;
        QSize size;  // at the usual font, as measured before the dialogs followed the desktop; else empty
    };
    const Case cases[] = {
        {"About", "ABOUT", 0, 9, QSize(266, 139)},
        {"Search Word", MAKEINTRESOURCE(SEARCHDLG), 1, 9, QSize(280, 79)},
        {"About", "ABOUT", 0, 12, QSize()},
        {"Search Word", MAKEINTRESOURCE(SEARCHDLG), 1, 12, QSize()},
        {"About", "ABOUT", 0, 14, QSize()},
        {"Search Word", MAKEINTRESOURCE(SEARCHDLG), 1, 14, QSize()},
        {"About", "ABOUT", 0, 18, QSize()},
        {"Search Word", MAKEINTRESOURCE(SEARCHDLG), 1, 18, QSize()},
        {"About", "ABOUT", 0, 24, QSize()},
        {"Search Word", MAKEINTRESOURCE(SEARCHDLG), 1, 24, QSize()},
    };
    const QFont desktop = QApplication::font();
    ASSERT_EQ(desktop.pointSizeF(), 9) << "the tests' desktop font is Qt's own";
    struct Restore {
        QFont font;
        ~Restore() { QApplication::setFont(font); }
    } restore{desktop};
    std::map<std::string, QSize> usual;
    std::map<std::string, QRect> usual_controls;
    for (const Case& c : cases) {
        const std::string which = c.which;
        SCOPED_TRACE(which + " at " + std::to_string(c.desktop_points) + " points");
        QFont font = desktop;
        font.setPointSizeF(c.desktop_points);
        QApplication::setFont(font);
        // At least half the font's growth, in every direction.
        const double growth = 1 + (c.desktop_points / 9 - 1) / 2;
        const double dialog_points = 8 * c.desktop_points / 9;
        run(c.name, nullptr, {[&] {
                QDialog* d = shown_dialog();
                ASSERT_NE(d, nullptr);
                EXPECT_DOUBLE_EQ(d->font().pointSizeF(), dialog_points);
                const DWORD units = base_units_in(d->font());
                const int bx = LOWORD(units), by = HIWORD(units);
                if (c.size.isValid()) {
                    EXPECT_EQ(d->size(), c.size) << "the dialog moved at the usual font";
                    usual[which] = d->size();
                    for (QWidget* w : d->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^item_"))))
                        usual_controls[which + w->objectName().toStdString()] = w->geometry();
                } else {
                    ASSERT_TRUE(usual.count(which));
                    EXPECT_GT(d->width(), usual[which].width() * growth);
                    EXPECT_GT(d->height(), usual[which].height() * growth);
                }
                const QList<QWidget*> controls = d->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^item_")));
                for (QWidget* w : controls) {
                    SCOPED_TRACE(w->objectName().toStdString());
                    EXPECT_DOUBLE_EQ(w->font().pointSizeF(), dialog_points);
                    if (!c.size.isValid() && w->objectName() != QStringLiteral("item_-1")) {
                        const QRect before = usual_controls[which + w->objectName().toStdString()];
                        EXPECT_GT(w->width(), before.width() * growth) << "the control did not grow";
                        EXPECT_GT(w->height(), before.height() * growth) << "the control did not grow";
                    }
                    // Every control inside the dialog, its text in view.
                    EXPECT_TRUE(QRect(QPoint(0, 0), d->size()).contains(w->geometry()));
                    for (QWidget* other : controls)
                        EXPECT_TRUE(other == w || !other->geometry().intersects(w->geometry()))
                            << "over " << other->objectName().toStdString();
                    if (auto* b = qobject_cast<QPushButton*>(w)) {
                        EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(b->text().trimmed()), b->width());
                    }
                    if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty()) {
                        const int lowest = lowest_ink_row(l);
                        EXPECT_GE(lowest, 0) << "no text drawn";
                        EXPECT_LT(lowest, l->height()) << "the last row's foot is cut at the control's bottom edge";
                    }
                }
                // The size is the template's in the base units of the font drawn with.
                const DialogTemplate& t = zidodi_resources.dialogs[c.index];
                EXPECT_EQ(d->size(), QSize(t.cx * bx / 4, t.cy * by / 8));
                PostMessage(dialog_handle(d), WM_COMMAND, 999, 0);
            }});
    }
}

// What a screen reader says for each control: the label's text, the
// button's text without its padding, and the field named by its label;
// About's icon is a picture with no name, never its resource's name.
TEST_F(DialogQt, EveryControlHasItsLabelAsItsAccessibleName) {
    const std::string about = zidodi_resources.dialogs[0].items[1].text;
    struct Item {
        int id;
        QAccessible::Role role;
        std::string name;
    };
    const std::vector<std::pair<LPCSTR, std::vector<Item>>> cases = {
        {"ABOUT",
         {{IDOK, QAccessible::Button, "OK"},
          {IDC_TEXT, QAccessible::StaticText, about},
          {-1, QAccessible::Graphic, ""}}},
        {MAKEINTRESOURCE(SEARCHDLG),
         {{IDC_FIND, QAccessible::Button, "Find"},
          {IDC_KEYWORD, QAccessible::EditableText, "Key Word or Phrase:"},
          {IDC_TEXT, QAccessible::StaticText, "Key Word or Phrase:"}}},
    };
    for (const auto& [name, items] : cases) {
        run(name, nullptr, {[&] {
                QDialog* d = shown_dialog();
                ASSERT_NE(d, nullptr);
                QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(d);
                ASSERT_NE(dialog, nullptr);
                EXPECT_EQ(dialog->text(QAccessible::Name), d->windowTitle());
                for (const Item& i : items) {
                    QWidget* w = d->findChild<QWidget*>(QStringLiteral("item_%1").arg(i.id));
                    ASSERT_NE(w, nullptr) << i.id;
                    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
                    ASSERT_NE(a, nullptr) << i.id;
                    EXPECT_EQ(a->role(), i.role) << i.id;
                    EXPECT_EQ(a->text(QAccessible::Name).toStdString(), i.name) << i.id;
                }
                PostMessage(dialog_handle(d), WM_COMMAND, 999, 0);
            }});
    }
}

}  // namespace
