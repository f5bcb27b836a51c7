// GoogleTest main that builds the application as the program does, so that the
// platform Qt runs on and the arguments Qt leaves alone are the program's own.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "desktop/desktop_main.h"
#include "support/selected_tests.h"
#include "ui/app/StartArguments.h"

namespace vorntest {
int programArgc = 0;
char** programArgv = nullptr;
}  // namespace vorntest

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);  // takes its own --gtest_ options only
    vornui::QtArguments qtArguments(argv[0], std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                                    std::getenv("QT_QPA_PLATFORM"));
    QApplication app(qtArguments.argc(), qtArguments.argv());
    vorntest::programArgc = argc;
    vorntest::programArgv = argv;
    return vorntest::runSelectedTests();
}
