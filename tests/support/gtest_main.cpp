// GoogleTest main for the tests that need no application object.

#include <gtest/gtest.h>

#include "support/selected_tests.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return vorntest::runSelectedTests();
}
