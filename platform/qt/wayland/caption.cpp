/*
 * Builds the bar as a child widget of the window and then filters that window's events, so the
 * layout follows its Resize and Show events and the label its title changes without any call from
 * the owner. Button clicks go straight to the window's own slots, and presses elsewhere on the bar
 * start a move.
 */
#include "caption.h"
#include "wayland_shell.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

namespace platform::qt {

bool draws_own_caption() {
    // The platform is tested first, so the compositor is asked on Wayland alone.
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && !compositor_draws_title_bars();
}

int caption_height() { return QFontMetrics(QGuiApplication::font()).height() + 12; }

Caption::Caption(QWidget& window, Buttons buttons) : QWidget(&window), window_(window), title_(new QLabel(this)) {
    setObjectName("caption");
    // Markup in a window title is shown as typed, not rendered.
    title_->setTextFormat(Qt::PlainText);
    title_->setAlignment(Qt::AlignCenter);
    title_->setText(window.windowTitle());
    // Presses on the title reach the bar beneath, so a drag can start there too.
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    close_ = add_button("caption_close", QStyle::SP_TitleBarCloseButton, QStringLiteral("Close"));
    connect(close_, &QToolButton::clicked, &window, &QWidget::close);
    if (buttons == Buttons::minimise_and_close) {
        minimise_ = add_button("caption_minimise", QStyle::SP_TitleBarMinButton, QStringLiteral("Minimise"));
        connect(minimise_, &QToolButton::clicked, &window, &QWidget::showMinimized);
    }
    window.installEventFilter(this);
    setGeometry(0, 0, window.width(), caption_height());
}

QToolButton* Caption::add_button(const char* name, int icon, const QString& spoken) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAccessibleName(spoken);
    return b;
}

// The title bar spans the window and shows its title as it changes; the
// buttons stand at its right end, close last.
bool Caption::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
            const int h = caption_height();
            // The bar is sized first, because width() below must be its new width.
            setGeometry(0, 0, window_.width(), h);
            // With h = 30 and a width of 400, close is 22 square at x = 374, minimise is at 344,
            // and the title takes 280 from x = 60. Equal space on both sides keeps it centred in
            // the window.
            close_->setGeometry(width() - h + 4, 4, h - 8, h - 8);
            if (minimise_) minimise_->setGeometry(width() - 2 * h + 4, 4, h - 8, h - 8);
            const int side = minimise_ ? 2 * h : h;
            title_->setGeometry(side, 0, width() - 2 * side, h);
            // Widgets added to the window after the bar would otherwise lie above it.
            raise();
        } else if (event->type() == QEvent::WindowTitleChange) {
            title_->setText(window_.windowTitle());
        }
    }
    return false;
}

// A drag on the title bar moves the window, by the compositor's own move.
void Caption::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && window_.windowHandle()) window_.windowHandle()->startSystemMove();
}

// The bar a shade darker than the window, with a line under it.
void Caption::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window).darker(108));
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, height() - 1, width(), height() - 1);
}

}  // namespace platform::qt
