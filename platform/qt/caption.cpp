/*
 * Draws a title bar as a child widget along the top of a window and keeps it in step through an
 * event filter on that window. The constructor sets only the bar's own geometry; the title and
 * close button get their places in the filter, on the window's first show or resize. Painting and
 * dragging use the bar itself.
 */
#include "caption.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

namespace platform::qt {

// Matching the prefix also takes in platform names such as "wayland-egl".
bool draws_own_caption() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

// With a font 16 pixels high the bar is 28 high, which leaves a 20 pixel close button with 4 above
// and below.
int caption_height() { return QFontMetrics(QGuiApplication::font()).height() + 12; }

Caption::Caption(QWidget& window) : QWidget(&window), window_(window), title_(new QLabel(this)) {
    setObjectName("caption");
    title_->setTextFormat(Qt::PlainText);
    title_->setAlignment(Qt::AlignCenter);
    title_->setText(window.windowTitle());
    // Presses on the title text must reach the bar, or a drag begun there would not move the
    // window.
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* close = new QToolButton(this);
    close->setObjectName("caption_close");
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setAutoRaise(true);
    // Keeps the button out of the Tab order, and a click on it from taking the focus from a
    // control.
    close->setFocusPolicy(Qt::NoFocus);
    close->setAccessibleName(QStringLiteral("Close"));
    connect(close, &QToolButton::clicked, &window, &QWidget::close);
    window.installEventFilter(this);
    setGeometry(0, 0, window.width(), caption_height());
}

// The title bar spans the window and shows its title as it changes.
bool Caption::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
            const int h = caption_height();
            setGeometry(0, 0, window_.width(), h);
            auto* close = findChild<QToolButton*>("caption_close");
            // At height 28 and width 300 the button spans x 276 to 296, and the title 28 to 272,
            // so it stays centred in the whole bar.
            close->setGeometry(width() - h + 4, 4, h - 8, h - 8);
            title_->setGeometry(h, 0, width() - 2 * h, h);
            // DialogWindow makes its controls after the bar, so they would otherwise be stacked
            // above it.
            raise();
        } else if (event->type() == QEvent::WindowTitleChange) {
            title_->setText(window_.windowTitle());
        }
    }
    // The window must still get its own events, so none is swallowed here.
    return false;
}

// A drag on the title bar moves the window, by the compositor's own move.
void Caption::mousePressEvent(QMouseEvent* event) {
    // The handle is null until the window has a native window.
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
