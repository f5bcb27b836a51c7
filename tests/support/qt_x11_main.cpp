// GoogleTest main for window tests on a real X server: one QApplication on the xcb
// platform of the test run's display. Without a display the tests skip, and the
// application runs offscreen so that the tests can still be listed.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "support/selected_tests.h"
#include "support/x11_stand_in.h"

int main(int argc, char** argv) {
    if (const char* display = vorntest::testDisplay()) {
        setenv("DISPLAY", display, 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    } else {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return vorntest::runSelectedTests();
}
