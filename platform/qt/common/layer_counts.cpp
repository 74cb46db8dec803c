#include "layer_counts.h"

#include "platform/counts.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QSet>
#include <QSocketNotifier>
#include <QWidget>
#include <QWindow>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

namespace platform::qt {
namespace {

bool enabled() { return std::getenv("ZIDODI_COUNTS") != nullptr; }

// Counts each key press once, where the window system hands it to a window.
class KeyCounter : public QObject {
public:
    long presses = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && qobject_cast<QWindow*>(watched) &&
            !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            ++presses;
        return false;
    }
};

KeyCounter* key_counter = nullptr;
int signal_pipe[2] = {-1, -1};

// Timers of every object the application and its widgets hold.
int live_timers() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) return 0;
    QSet<QObject*> objects{qApp};
    for (QObject* o : qApp->findChildren<QObject*>()) objects.insert(o);
    for (QWidget* w : QApplication::allWidgets()) {
        objects.insert(w);
        for (QObject* o : w->findChildren<QObject*>()) objects.insert(o);
    }
    int n = 0;
    for (QObject* o : objects) n += static_cast<int>(dispatcher->registeredTimers(o).size());
    return n;
}

void print_counts(const char* when) {
    std::fprintf(stderr, "zidodi counts %s: windows %d, queued %d, widgets %d, top-level widgets %d, timers %d, "
                         "key presses %ld, heap in use %zu KiB\n",
                 when, window_count(), queued_message_count(),
                 static_cast<int>(QApplication::allWidgets().size()),
                 static_cast<int>(QApplication::topLevelWidgets().size()), live_timers(),
                 key_counter ? key_counter->presses : 0L, mallinfo2().uordblks / 1024);
    std::fflush(stderr);
}

void on_signal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(signal_pipe[1], &byte, 1);
}

}  // namespace

void start_layer_counts() {
    if (!enabled()) {
        // SIGUSR1 only ever asks for the counts: without them it is passed
        // over, not the end of the program.
        std::signal(SIGUSR1, SIG_IGN);
        return;
    }
    if (key_counter) return;
    key_counter = new KeyCounter;
    qApp->installEventFilter(key_counter);
    if (pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    // The signal only wakes the loop; the line is printed from the loop.
    auto* notifier = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char drained[16];
        while (read(signal_pipe[0], drained, sizeof drained) > 0) {
        }
        print_counts("now");
    });
    std::signal(SIGUSR1, on_signal);
}

void print_layer_counts_at_exit() {
    if (enabled()) print_counts("at exit");
}

}  // namespace platform::qt
