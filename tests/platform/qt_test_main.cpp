// GoogleTest under a QApplication on one of Qt's platforms: offscreen, or
// the one a test program names in QPA_PLATFORM (wayland, on the Weston its
// script started).
#include <QApplication>

#include <gtest/gtest.h>

#ifndef QPA_PLATFORM
#define QPA_PLATFORM "offscreen"
#endif

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QPA_PLATFORM);
    // No session bus: the desktop's, or one the D-Bus library would start
    // through dbus-launch, would make the result depend on the machine.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
