#pragma once
// Starting the main window in a test, as the program starts it.

#include <QString>
#include <QStringList>
#include <QTest>
#include <filesystem>
#include <memory>

#include "app/TFormMain.h"

namespace vorntest {

inline QString qpath(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

// Shows the window, which opens the command-line file. An active window gets key
// presses to its shortcuts (activation may move it by the frame margins).
inline std::unique_ptr<vornui::TFormMain> startMainWindow(const QStringList& args = {},
                                                          bool activate = true) {
    auto w = std::make_unique<vornui::TFormMain>(args);
    w->show();
    if (activate) {
        w->activateWindow();
        (void)QTest::qWaitForWindowActive(w.get());
    }
    return w;
}

}  // namespace vorntest
