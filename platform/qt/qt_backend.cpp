/*
 * Maps window handles to Qt widgets and carries out the program's window calls on them. The
 * constructor installs the object as the current backend, and the destructor puts the previous one
 * back. Calls look their window up through frame() and do nothing, or return 0, for an unknown
 * handle. A destroyed window moves from windows_ to dead_ and is deleted when events are next
 * pumped.
 */
#include "platform/qt/qt_backend.h"

#include "frame_window.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QMenuBar>
#include <QScreen>

#include <cmath>

namespace platform::qt {
namespace {

QtBackend* installed = nullptr;

}  // namespace

QtBackend::QtBackend() {
    previous_ = set_backend(this);
    installed = this;
}

QtBackend::~QtBackend() {
    // The widgets go first, while this backend is still the installed one.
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

QWidget* QtBackend::widget(HWND hwnd) const { return frame(hwnd); }

bool QtBackend::create_window(const WindowSetup& setup) {
    // A handle already in the map would lose its old window at once, without passing through
    // dead_.
    windows_[setup.hwnd] = std::make_unique<FrameWindow>(setup);
    return true;
}

void QtBackend::destroy_window(HWND hwnd) {
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    it->second->hide();
    // Ownership must move out before the erase, which would otherwise delete the widget here.
    dead_.push_back(std::move(it->second));
    windows_.erase(it);
}

void QtBackend::show_window(HWND hwnd, int show) {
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
    // Any other value, SW_SHOWNORMAL included, shows or restores the window and gives its client
    // area the keyboard.
    default:
        if (w->isMinimized()) w->showNormal();
        else w->show();
        w->activateWindow();
        w->client()->setFocus();
        break;
    }
}

void QtBackend::set_enabled(HWND hwnd, bool enabled) {
    if (FrameWindow* w = frame(hwnd)) w->setEnabled(enabled);
}

void QtBackend::place_window(HWND hwnd, const RECT& r) {
    if (FrameWindow* w = frame(hwnd)) w->place(r);
}

int QtBackend::menu_bar_height(HWND hwnd) {
    FrameWindow* w = frame(hwnd);
    if (!w || !w->menu_bar()) return 0;
    QMenuBar* bar = w->menu_bar();
    // The bar may wrap in a narrow window, so its height is asked for the present width; zero or
    // less falls back to the size hint.
    return bar->heightForWidth(w->width()) > 0 ? bar->heightForWidth(w->width()) : bar->sizeHint().height();
}

void QtBackend::invalidate(HWND hwnd) {
    if (FrameWindow* w = frame(hwnd)) w->client()->update();
}

// repaint() paints before it returns; update() in invalidate only queues a paint.
void QtBackend::paint_now(HWND hwnd) {
    if (FrameWindow* w = frame(hwnd)) w->client()->repaint();
}

// Dialog base units: the average width of the 52 letters, rounded, and the
// height of the default GUI font.
DWORD QtBackend::dialog_base_units() {
    const QFontMetrics fm(QApplication::font());
    const int letters = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Halves round up: 390 pixels give 390 / 26 = 15, then 16 / 2 = 8, for a true average of 7.5.
    const int width = (letters / 26 + 1) / 2;
    const int height = fm.height();
    return (static_cast<DWORD>(height) << 16) | static_cast<WORD>(width);
}

POINT QtBackend::logical_dpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return POINT{96, 96};
    // Rounded, not cut off: 95.8 becomes 96.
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
    // The dispatcher is called directly because its processEvents tells whether anything was
    // handled.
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
