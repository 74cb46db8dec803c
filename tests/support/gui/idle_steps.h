// Drives a message loop of the program or of a dialog with a script of
// steps, one step each time the loop is idle (queue empty, Qt quiet), so
// every step finds it waiting for input as a user would.
#pragma once

#include "test_support/driver.h"
#include "platform/user.h"

#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <vector>

// Runs loop() to its end and returns what it returns. A loop that is idle
// again after the last step is ended with 99, one that never gets idle again
// within 20 s with 98, each with a failure; what names it there.
template <typename Loop>
int run_steps(const char* what, const std::vector<std::function<void()>>& steps, Loop loop) {
    std::size_t next = 0;
    platform::test::set_idle_hook([&] {
        if (next < steps.size()) {
            steps[next++]();
            return;
        }
        ADD_FAILURE() << what << " is idle after the last step";
        PostQuitMessage(99);
    });
    // A loop that never gets idle again must not hang the suite.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        ADD_FAILURE() << "timed out";
        PostQuitMessage(98);
    });
    watchdog.start(20000);
    const int result = loop();
    platform::test::set_idle_hook({});
    EXPECT_EQ(next, steps.size()) << "steps left unrun";
    return result;
}
