// GoogleTest main for window tests: one QApplication on the offscreen platform, or,
// with VORNCSV_UI_ON_TEST_DISPLAY set, on the xcb platform of the test run's display,
// where a window manager frames, places and activates the windows as on a desktop.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "support/selected_tests.h"
#include "ui/app/JapaneseText.h"

int main(int argc, char** argv) {
    const bool onDisplay = std::getenv("VORNCSV_UI_ON_TEST_DISPLAY") != nullptr;
    if (onDisplay) {
        const char* display = std::getenv("VORNCSV_TEST_DISPLAY");
        if (display == nullptr) {
            std::fputs("skipped: no test display (VORNCSV_TEST_DISPLAY)\n", stderr);
            return 77;
        }
        setenv("DISPLAY", display, 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    } else if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    if (onDisplay) {
        vornui::substituteJapaneseFonts();  // as the program does
    }
    testing::InitGoogleTest(&argc, argv);
    return vorntest::runSelectedTests();
}
