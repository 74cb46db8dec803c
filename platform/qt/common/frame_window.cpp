#include "frame_window.h"
#include "wayland/caption.h"
#include "fixed_place.h"
#include "x11/x_hints.h"
#include "platform/display_text.h"
#include "platform/events.h"

#include "reader.h"
#include "key_map.h"
#include "modal_focus.h"
#include "paint_surface.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace platform::qt {
namespace {

QString text_of(const char* bytes) { return QString::fromStdString(display_text(bytes ? bytes : "")); }

// The menu bar's style: a menu highlighted from the keyboard (F10) is drawn
// as one open, where the desktop's style would show only its mnemonic.
class MenuBarStyle final : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_MenuBarItem && (option->state & State_Selected) && widget && widget->hasFocus()) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                QStyleOptionMenuItem highlighted(*item);
                highlighted.state |= State_Sunken;
                QProxyStyle::drawControl(element, &highlighted, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

}  // namespace

QColor system_colour(int index) {
    const QPalette p = QApplication::palette();
    constexpr int kWindowText = 8;
    if (index == COLOR_WINDOW) return p.color(QPalette::Base);
    if (index == kWindowText) return p.color(QPalette::Text);
    return p.color(QPalette::Window);
}

ClientArea::ClientArea(HWND hwnd, int background_colour, QWidget* parent)
    : QWidget(parent), hwnd_(hwnd), background_colour_(background_colour) {
    setObjectName("client");
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    renew_accessible(*this);
}

// Every paint erases with the class background and then lets the window
// procedure draw, as WM_PAINT after an erase.
void ClientArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor background = system_colour(background_colour_);
    painter.fillRect(rect(), background);
    painter.setPen(system_colour(8));
    painter.setFont(font());
    QtPaintSurface surface(painter, background);
    on_paint(hwnd_, surface);
    // Screen readers read the client area as the text just drawn; they are
    // told when it is other text than before.
    spoken_lines_ = surface.spoken_lines();
    if (surface.spoken() != spoken_) {
        const QString before = std::exchange(spoken_, surface.spoken());
        quote_changed(this, before, spoken_);
    }
}

void ClientArea::key(QKeyEvent* event, bool down) {
    const UINT vk = virtual_key(event->key());
    if (vk == 0) {
        event->ignore();
        return;
    }
    on_key(hwnd_, down, vk, event->isAutoRepeat(), modifier_bits(event->modifiers()));
}

void ClientArea::keyPressEvent(QKeyEvent* event) { key(event, true); }
void ClientArea::keyReleaseEvent(QKeyEvent* event) { key(event, false); }

void ClientArea::button(QMouseEvent* event, UINT message) {
    const QPoint p = event->position().toPoint();
    on_mouse_button(hwnd_, message, p.x(), p.y(), modifier_bits(event->modifiers()));
}

void ClientArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) button(event, WM_LBUTTONDOWN);
    else if (event->button() == Qt::RightButton) button(event, WM_RBUTTONDOWN);
}

void ClientArea::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) button(event, WM_LBUTTONUP);
    else if (event->button() == Qt::RightButton) button(event, WM_RBUTTONUP);
}

void ClientArea::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) button(event, WM_LBUTTONDBLCLK);
}

// Tab is a key like any other here: it goes to the window procedure.
bool ClientArea::focusNextPrevChild(bool) { return false; }

FrameWindow::FrameWindow(const WindowSetup& setup) : QWidget(nullptr), hwnd_(setup.hwnd) {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (setup.style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (setup.style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    if (setup.style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
    // Where the program draws the title bar, Qt draws none.
    if (draws_own_caption()) flags = Qt::Window | Qt::FramelessWindowHint;
    setWindowFlags(flags);
    setWindowTitle(QString::fromStdString(setup.title));
    if (draws_own_caption()) {
        const bool minimise = (setup.style & WS_MINIMIZEBOX) != 0;
        new Caption(*this, minimise ? Caption::Buttons::minimise_and_close : Caption::Buttons::close);
        top_ = caption_height();
        // The menu bar and the client area stand below it.
        setContentsMargins(0, top_, 0, 0);
    }
    if (setup.icon && setup.icon->xpm) setWindowIcon(QIcon(QPixmap(setup.icon->xpm)));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (setup.menu) build_menu(*setup.menu);
    if (menu_bar_) layout->setMenuBar(menu_bar_);
    client_ = new ClientArea(hwnd_, setup.background_colour, this);
    layout->addWidget(client_);
    place(setup.outer, setup.frame);
    client_->setFocus();
    // On X11 this makes the native window now, so that its hints stand long
    // before the window manager is asked to map it.
    ask_no_resize(*this);
}

// The menu items carry the resource's own text: '&' gives the mnemonic and
// the key after the tab is shown in the shortcut column. No Qt shortcut is
// set, so the keys reach the program only through its accelerator table.
void FrameWindow::build_menu(const MenuTemplate& menu) {
    menu_bar_ = new QMenuBar(this);
    menu_bar_->setNativeMenuBar(false);
    auto* style = new MenuBarStyle;
    style->setParent(menu_bar_);
    menu_bar_->setStyle(style);
    for (const MenuPopupTemplate& popup : menu.popups) {
        QMenu* m = menu_bar_->addMenu(text_of(popup.text));
        for (const MenuItemTemplate& item : popup.items) {
            auto* action = new MenuItemAction(text_of(item.text), m);
            m->addAction(action);
            const HWND hwnd = hwnd_;
            const WORD id = item.id;
            QObject::connect(action, &QAction::triggered, this, [hwnd, id] { on_menu_command(hwnd, id); });
        }
        m->installEventFilter(this);
    }
}

// A compositor may refuse to show a menu: Weston does when the key that
// opened it was let go before the program asked (a quick tap, or a key a
// screen reader held on to first). Qt then closes the menu, as the window
// system asked, and leaves the menu bar with the keyboard but nothing
// highlighted, so Down does nothing, the reader hears nothing and Esc
// leaves the bar. The menu's title is highlighted again instead, as the
// menu bar stood before the key: the reader says it and Down opens it.
// Qt's menus close, rather than hide, only when the window system or a
// click outside them ends them; a click in another program takes the focus
// from the menu bar, which then stays as it is.
bool FrameWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && qobject_cast<QMenu*>(watched))
        QTimer::singleShot(0, this, [this] { highlight_refused_menu(); });
    return QWidget::eventFilter(watched, event);
}

// The menu bar highlights its first title when it takes the focus in that
// state, which is the refused menu's: the program's menu bar has the one.
void FrameWindow::highlight_refused_menu() {
    if (!menu_bar_ || !menu_bar_->hasFocus() || menu_bar_->activeAction()) return;
    QFocusEvent again(QEvent::FocusIn, Qt::MenuBarFocusReason);
    QApplication::sendEvent(menu_bar_, &again);
}

// The window as the core knows it, under our own title bar if any.
void FrameWindow::place(const RECT& outer, const RECT& frame) {
    place_fixed(*this, outer, RECT{frame.left, frame.top - top_, frame.right, frame.bottom});
}

// The menu bar takes the keyboard with its first menu highlighted and not
// yet open: Down or Enter opens it, Esc gives the keyboard back. Qt's menu
// bar comes to that state by itself when Alt is pressed and let go alone,
// watching the window for it; so F10 is told to it as that Alt.
void FrameWindow::enter_menu_bar() {
    if (!menu_bar_ || menu_bar_->actions().isEmpty() || menu_bar_->activeAction()) return;
    for (const QEvent::Type type : {QEvent::ShortcutOverride, QEvent::KeyPress}) {
        QKeyEvent alt(type, Qt::Key_Alt, Qt::AltModifier);
        QApplication::sendEvent(this, &alt);
    }
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(this, &release);
}

// The title bar's Close asks the program, which decides.
void FrameWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    on_close_request(hwnd_);
}

// A window moved by the user or the window manager keeps the program's idea
// of where its client area is right, which the dialogs centre themselves on.
void FrameWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    const QPoint at = geometry().topLeft() - program_origin();
    on_moved(hwnd_, at.x(), at.y() + top_);
}

void FrameWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) give_way_to_modal(*this);
    if (event->type() != QEvent::WindowStateChange) return;
    keep_one_size(*this);
    const bool minimized = isMinimized();
    if (minimized && !was_minimized_) on_minimized(hwnd_);
    else if (!minimized && was_minimized_) on_restored(hwnd_);
    was_minimized_ = minimized;
}

}  // namespace platform::qt
