#include "dialog_window.h"
#include "wayland/caption.h"
#include "fixed_place.h"
#include "modal_focus.h"
#include "x11/x_hints.h"
#include "platform/display_text.h"
#include "platform/events.h"
#include "wayland/wayland_shell.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVariant>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace platform::qt {

QFont dialog_font(const std::string& face, int point_size) {
    static const char* const kSansFaces[] = {"", "Helv", "Helvetica", "MS Sans Serif", "MS Shell Dlg", "System"};
    bool sans = false;
    for (const char* f : kSansFaces) sans = sans || QString::fromStdString(face).compare(f, Qt::CaseInsensitive) == 0;
    QFont font(sans ? QStringLiteral("Sans Serif") : QString::fromStdString(face));
    font.setStyleHint(QFont::SansSerif);
    // A template's size is for the desktop's usual font, Qt's own 9 points
    // (what the main window has where the desktop names no font): a desktop
    // set to a larger or smaller font, as the main window takes it, makes
    // the dialog's font larger or smaller by as much, and the dialog with it.
    constexpr double kUsualPoints = 9;
    const double desktop = QApplication::font().pointSizeF();
    const double scale = desktop > 0 ? desktop / kUsualPoints : 1;
    font.setPointSizeF((point_size > 0 ? point_size : 8) * scale);
    return font;
}

DWORD base_units_of(const QFont& font) {
    const QFontMetrics fm(font);
    const int letters = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const int width = (letters / 26 + 1) / 2;
    return (static_cast<DWORD>(fm.height()) << 16) | static_cast<WORD>(width);
}

DWORD dialog_units_of(const QFont& font) {
    const DWORD units = base_units_of(font);
    const int row = static_cast<int>(std::ceil(QFontMetricsF(font).lineSpacing()));
    return (static_cast<DWORD>(std::max<int>(HIWORD(units), row)) << 16) | LOWORD(units);
}

DialogWindow::DialogWindow(const DialogSetup& setup)
    : QDialog(nullptr), hwnd_(setup.hwnd), owner_(setup.owner) {
    // No Qt parent: disabling the owner while the dialog runs must not
    // disable the dialog with it. The owner is its transient parent instead.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (setup.style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // Qt keeps a frame for any window that asks for title bar parts.
    if (draws_own_caption()) flags = Qt::Dialog | Qt::FramelessWindowHint;
    setWindowFlags(flags);
    // Modal for the window manager too: it keeps the dialog over its owner
    // and hands it the focus when the disabled owner is clicked.
    setWindowModality(Qt::WindowModal);
    setObjectName("dialog");
    // The handle, for whoever finds the widget first (tests, tools).
    setProperty("hwnd", QVariant::fromValue(reinterpret_cast<quintptr>(hwnd_)));
    setWindowTitle(QString::fromStdString(setup.caption));
    if (draws_own_caption()) {
        new Caption(*this);
        top_ = caption_height();
    }
    setFont(dialog_font(setup.font_name, setup.point_size));
    setSizeGripEnabled(false);

    QWidget* previous = nullptr;
    for (const ControlSetup& c : setup.controls) {
        QWidget* w = make_control(c);
        controls_[c.hwnd] = w;
        if (w->focusPolicy() & Qt::TabFocus) {
            if (previous) setTabOrder(previous, w);
            previous = w;
        }
    }
    place(setup.outer, setup.frame);
    // On X11 this makes the native window now, so that its hints stand long
    // before the window manager is asked to map it.
    ask_no_resize(*this);
}

QWidget* DialogWindow::make_control(const ControlSetup& c) {
    const QString text = QString::fromStdString(c.text);
    const Qt::FocusPolicy focus = (c.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus;
    QWidget* w = nullptr;
    switch (c.kind) {
    case ControlKind::button: {
        auto* b = new QPushButton(text, this);
        // None of these is a default button: Enter is the dialog's IDOK.
        b->setAutoDefault(false);
        b->setDefault(false);
        const HWND dialog = hwnd_, control = c.hwnd;
        const WORD id = static_cast<WORD>(c.id);
        connect(b, &QPushButton::clicked, this, [dialog, id, control] { on_dialog_command(dialog, id, control); });
        w = b;
        break;
    }
    case ControlKind::edit: {
        auto* e = new QLineEdit(text, this);
        e->setFrame((c.style & WS_BORDER) != 0);
        const HWND control = c.hwnd;
        connect(e, &QLineEdit::textEdited, this,
                [control](const QString& now) { on_edit_changed(control, now.toStdString()); });
        w = e;
        break;
    }
    case ControlKind::static_text: {
        auto* l = new QLabel(text, this);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        w = l;
        break;
    }
    case ControlKind::icon: {
        auto* l = new QLabel(this);
        if (c.icon && c.icon->xpm) l->setPixmap(QPixmap(c.icon->xpm));
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        w = l;
        break;
    }
    }
    w->setObjectName(QStringLiteral("item_%1").arg(c.id));
    w->setAccessibleName(QString::fromStdString(c.label));
    w->setFocusPolicy(c.kind == ControlKind::button || c.kind == ControlKind::edit ? focus : Qt::NoFocus);
    w->setGeometry(c.rect.left, top_ + c.rect.top, c.rect.right - c.rect.left, c.rect.bottom - c.rect.top);
    return w;
}

QWidget* DialogWindow::control(HWND hwnd) const {
    auto it = controls_.find(hwnd);
    return it == controls_.end() ? nullptr : it->second;
}

void DialogWindow::set_control_text(HWND hwnd, const QString& text) {
    // An edit field keeps the name its label gave it.
    QWidget* w = control(hwnd);
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        b->setText(text);
        b->setAccessibleName(QString::fromStdString(spoken_label(text.toStdString())));
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(text);
    } else if (auto* l = qobject_cast<QLabel*>(w); l && l->pixmap().isNull()) {
        l->setText(text);
        l->setAccessibleName(text);
    }
}

// The client area as the core knows it, under our own title bar if any.
void DialogWindow::place(const RECT& outer, const RECT& frame) {
    place_fixed(*this, outer, RECT{frame.left, frame.top - top_, frame.right, frame.bottom});
}

void DialogWindow::stand_over(QWindow* owner) {
    create();
    windowHandle()->setTransientParent(owner);
    mark_modal(*windowHandle());
}

// Esc and Enter belong to the dialog, not to a default button: they arrive
// here when the focused control has no use for them.
void DialogWindow::keyPressEvent(QKeyEvent* event) {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && event->key() == Qt::Key_Escape) {
        on_dialog_command(hwnd_, IDCANCEL, nullptr);
    } else if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        on_dialog_command(hwnd_, IDOK, nullptr);
    } else {
        QWidget::keyPressEvent(event);
    }
}

// A box over the dialog keeps the focus, as the dialog keeps it from the
// main window.
void DialogWindow::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) give_way_to_modal(*this);
    if (event->type() == QEvent::WindowStateChange) keep_one_size(*this);
}

// The title bar's close asks the program, which decides.
void DialogWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    on_close_request(hwnd_);
}

}  // namespace platform::qt
