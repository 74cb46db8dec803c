// GoogleTest under a QApplication on the Qt platform this main was built
// for (QPA_PLATFORM): offscreen, or wayland on the Weston its test's script
// started.
#include "platform/qt/qt_backend.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QPA_PLATFORM);
    // No session bus: the desktop's, or one the D-Bus library would start
    // through dbus-launch, would make the result depend on the machine.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    const int status = RUN_ALL_TESTS();
    platform::qt::end_before_wayland_teardown(status);
    return status;
}
