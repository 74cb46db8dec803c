#include "platform/qt/qt_backend.h"
#include "x11/x_focus.h"

#include "accessibility.h"
#include "dialog_window.h"
#include "frame_window.h"
#include "wayland/last_frame.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QMargins>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace platform::qt {
namespace {

QtBackend* installed = nullptr;

// The application font is made when Qt starts, and on Wayland that is before
// the compositor has named its screens: it is then sized for a resolution of
// 100 dpi, 9 points becoming 13 pixels where X11 makes them 12, and every
// measure of the window and its dialogs grows with it. Made again now, it
// takes the screen's resolution.
void settle_application_font() {
    const QFont made = QApplication::font();
    QFont fresh(made.families(), made.pointSize());
    fresh.fromString(made.toString());
    QApplication::setFont(fresh);
}

// Qt after 6.8 takes a window's focus mark away whenever the focus moves
// for anything but a Tab key or a shortcut, the window's activation
// included. A dialog shown but not yet active gets the keyboard later: the
// mark comes back the first time its control gets the focus that way.
class FocusMarkOnActivation final : public QObject {
public:
    explicit FocusMarkOnActivation(QWidget& control) : QObject(&control) { control.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn) return false;
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason)
            static_cast<QWidget*>(watched)->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        deleteLater();
        return false;
    }
};

}  // namespace

QtBackend::QtBackend() {
    settle_application_font();
    install_accessibility();
    watch_x_focus();
    previous_ = set_backend(this);
    installed = this;
}

QtBackend::~QtBackend() {
    dialogs_.clear();
    windows_.clear();
    dead_.clear();
    set_backend(previous_);
    installed = nullptr;
}

QtBackend* qt_backend() { return installed; }

FrameWindow* QtBackend::frame(HWND hwnd) const {
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : it->second.get();
}

DialogWindow* QtBackend::dialog(HWND hwnd) const {
    auto it = dialogs_.find(hwnd);
    return it == dialogs_.end() ? nullptr : it->second.get();
}

DialogWindow* QtBackend::dialog_of_control(HWND control) const {
    for (const auto& [hwnd, d] : dialogs_)
        if (d->control(control)) return d.get();
    return nullptr;
}

QWidget* QtBackend::widget(HWND hwnd) const {
    if (FrameWindow* f = frame(hwnd)) return f;
    return dialog(hwnd);
}

bool QtBackend::create_window(const WindowSetup& setup) {
    windows_[setup.hwnd] = std::make_unique<FrameWindow>(setup);
    return true;
}

void QtBackend::destroy_window(HWND hwnd) {
    if (auto d = dialogs_.find(hwnd); d != dialogs_.end()) {
        wait_for_last_frame(*d->second);
        d->second->hide();
        const HWND owner = d->second->owner();
        dead_.push_back(std::move(d->second));
        dialogs_.erase(d);
        // Back to the owner, as it was before the dialog took the keyboard.
        if (FrameWindow* o = frame(owner); o && o->isEnabled() && o->isVisible()) {
            o->activateWindow();
            o->client()->setFocus();
        }
        return;
    }
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    wait_for_last_frame(*it->second);
    it->second->hide();
    dead_.push_back(std::move(it->second));
    windows_.erase(it);
}

void QtBackend::show_window(HWND hwnd, int show) {
    if (DialogWindow* d = dialog(hwnd)) {
        if (show == SW_HIDE) {
            d->hide();
        } else {
            d->show();
            d->raise();
            d->activateWindow();
        }
        return;
    }
    FrameWindow* w = frame(hwnd);
    if (!w) return;
    switch (show) {
    case SW_HIDE:
        w->hide();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        if (!w->isMinimized()) w->showMinimized();
        break;
    default:
        if (w->isMinimized()) w->showNormal();
        else w->show();
        w->activateWindow();
        w->client()->setFocus();
        break;
    }
}

void QtBackend::set_enabled(HWND hwnd, bool enabled) {
    if (QWidget* w = widget(hwnd)) w->setEnabled(enabled);
}

void QtBackend::place_window(HWND hwnd, const RECT& outer, const RECT& r) {
    if (FrameWindow* w = frame(hwnd)) w->place(outer, r);
    else if (DialogWindow* d = dialog(hwnd)) d->place(outer, r);
}

// On X11 Qt reads the frame from the window manager (_NET_FRAME_EXTENTS,
// or its frame window's place); a window it has not framed has none.
bool QtBackend::frame_extents(HWND hwnd, RECT* extents) {
    QWidget* w = widget(hwnd);
    if (!extents || !w || !w->isVisible() || !w->windowHandle() ||
        QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    const QMargins m = w->windowHandle()->frameMargins();
    if (m.isNull()) return false;
    *extents = RECT{m.left(), m.top(), m.right(), m.bottom()};
    return true;
}

int QtBackend::menu_bar_height(HWND hwnd) {
    FrameWindow* w = frame(hwnd);
    if (!w || !w->menu_bar()) return 0;
    QMenuBar* bar = w->menu_bar();
    return bar->heightForWidth(w->width()) > 0 ? bar->heightForWidth(w->width()) : bar->sizeHint().height();
}

void QtBackend::enter_menu_bar(HWND hwnd) {
    if (FrameWindow* w = frame(hwnd)) w->enter_menu_bar();
}

void QtBackend::invalidate(HWND hwnd) {
    if (FrameWindow* w = frame(hwnd)) w->client()->update();
}

void QtBackend::paint_now(HWND hwnd) {
    if (FrameWindow* w = frame(hwnd)) w->client()->repaint();
}

bool QtBackend::create_dialog(const DialogSetup& setup) {
    auto d = std::make_unique<DialogWindow>(setup);
    if (QWidget* o = widget(setup.owner)) d->stand_over(o->windowHandle());
    dialogs_[setup.hwnd] = std::move(d);
    return true;
}

void QtBackend::set_control_text(HWND control, const std::string& text) {
    if (DialogWindow* d = dialog_of_control(control)) d->set_control_text(control, QString::fromStdString(text));
}

// The control with the focus shows its focus mark from the start, so the
// user sees that "Find", not the field, takes the keys.
void QtBackend::focus_control(HWND control) {
    if (DialogWindow* d = dialog_of_control(control)) {
        QWidget* c = d->control(control);
        if (!d->isActiveWindow()) new FocusMarkOnActivation(*c);
        c->setFocus(Qt::TabFocusReason);
        d->setAttribute(Qt::WA_KeyboardFocusChange);
    }
}

void QtBackend::set_clipboard_text(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

// Dialog base units: those of the default GUI font.
DWORD QtBackend::dialog_base_units() { return base_units_of(QApplication::font()); }

DWORD QtBackend::font_base_units(const std::string& face, int point_size) {
    return dialog_units_of(dialog_font(face, point_size));
}

POINT QtBackend::logical_dpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return POINT{96, 96};
    return POINT{static_cast<int>(std::lround(screen->logicalDotsPerInchX())),
                 static_cast<int>(std::lround(screen->logicalDotsPerInchY()))};
}

void QtBackend::bury_dead() { dead_.clear(); }

void QtBackend::wait_for_events() {
    bury_dead();
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

bool QtBackend::process_pending() {
    bury_dead();
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher && dispatcher->processEvents(QEventLoop::AllEvents);
}

void QtBackend::wake() {
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
}

int run_win_main(const ResourceModule& resources, WinMainProc win_main) {
    QtBackend backend;
    const HINSTANCE instance = create_instance(resources);
    char command_line[] = "";
    return win_main(instance, nullptr, command_line, SW_SHOWNORMAL);
}

}  // namespace platform::qt
