#include "last_frame.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace platform::qt {
namespace {

constexpr int kLastFrameWaitMs = 500;

// Ends the wait at the window's update request. Nothing may draw the
// window meanwhile, neither that request, an expose, nor the widgets' own
// update requests: a new frame would owe a new answer.
class UpdateRequestSeen final : public QObject {
public:
    UpdateRequestSeen(QEventLoop& loop, QWindow& window) : loop_(loop), window_(window) {}
    bool seen = false;

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        switch (event->type()) {
        case QEvent::UpdateRequest:
            if (target == &window_) {
                seen = true;
                loop_.quit();
            }
            return true;
        case QEvent::Expose:
            return true;
        default:
            return false;
        }
    }

private:
    QEventLoop& loop_;
    QWindow& window_;
};

}  // namespace

void wait_for_last_frame(QWidget& widget) {
    if (QGuiApplication::platformName() != QLatin1String("wayland")) return;
    QWindow* window = widget.windowHandle();
    if (!window || !window->isVisible()) return;
    // An update request already on its way when the wait begins says
    // nothing of the last frame, so the one that counts is the second.
    QElapsedTimer waited;
    waited.start();
    for (int asked = 0; asked < 2 && waited.elapsed() < kLastFrameWaitMs; ++asked) {
        QEventLoop loop;
        UpdateRequestSeen filter(loop, *window);
        window->installEventFilter(&filter);
        widget.installEventFilter(&filter);
        window->requestUpdate();
        QTimer::singleShot(static_cast<int>(kLastFrameWaitMs - waited.elapsed()), &loop, &QEventLoop::quit);
        if (!filter.seen) loop.exec(QEventLoop::ExcludeUserInputEvents);
        widget.removeEventFilter(&filter);
        window->removeEventFilter(&filter);
    }
}

}  // namespace platform::qt
