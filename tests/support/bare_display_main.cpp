// GoogleTest main for the tests that play the window manager themselves: they take the
// run's display without one (VORNCSV_TEST_BARE_DISPLAY) when there is such a display.

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/selected_tests.h"

int main(int argc, char** argv) {
    if (const char* bare = std::getenv("VORNCSV_TEST_BARE_DISPLAY")) {
        setenv("VORNCSV_TEST_DISPLAY", bare, 1);
    }
    testing::InitGoogleTest(&argc, argv);
    return vorntest::runSelectedTests();
}
