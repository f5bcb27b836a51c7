#pragma once
// Starting the main window in a test, as the program starts it.

#include <gtest/gtest.h>
#include <QAction>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "ui/app/TFormMain.h"
#include "ui/common/StatusBars.h"
#include "ui/common/TStatusBarPanels.h"

namespace vornui {

// The tests' view of the main window's controls, which are its own, and of the timers of
// its features, found by name.
class TFormMainTestView {
  public:
    explicit TFormMainTestView(TFormMain& w)
        : Panel1(w.Panel1),
          ComboBox1(w.ComboBox1),
          ComboBox2(w.ComboBox2),
          Edit1(w.Edit1),
          ButtonPrev(w.ButtonPrev),
          ButtonNext(w.ButtonNext),
          ButtonSearchPrev(w.ButtonSearchPrev),
          ButtonSearchNext(w.ButtonSearchNext),
          ButtonFitColumnWidth(w.ButtonFitColumnWidth),
          ButtonCancel(w.ButtonCancel),
          Timer2(timer(w, "Timer2")),
          Timer3(timer(w, "Timer3")),
          Timer4(timer(w, "Timer4")),
          Timer5(timer(w, "Timer5")),
          Timer8(timer(w, "Timer8")) {}
    QWidget* const Panel1;
    QComboBox* const ComboBox1;
    QComboBox* const ComboBox2;
    QLineEdit* const Edit1;
    QPushButton* const ButtonPrev;
    QPushButton* const ButtonNext;
    QPushButton* const ButtonSearchPrev;
    QPushButton* const ButtonSearchNext;
    QPushButton* const ButtonFitColumnWidth;
    QPushButton* const ButtonCancel;
    QTimer* const Timer2;  // a drop's missing file
    QTimer* const Timer3;  // the key map file reset
    QTimer* const Timer4;  // a line feed before CR LF
    QTimer* const Timer5;  // characters of no code
    QTimer* const Timer8;  // the close-with-filer watcher

  private:
    static QTimer* timer(TFormMain& w, const char* name) {
        auto* t = w.findChild<QTimer*>(QString::fromLatin1(name));
        if (t == nullptr)
            qFatal("no timer %s", name);
        return t;
    }
};

// Found by argument lookup from the window.
inline TFormMainTestView testView(TFormMain& w) {
    return TFormMainTestView(w);
}

}  // namespace vornui

namespace vorntest {

inline QString qpath(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

// Shows the window, which opens the command-line file. An active window gets key
// presses to its shortcuts (activation may move it by the frame margins). The list
// takes the font family named by VORNCSV_TEST_LIST_FONT when that is set, so that a
// run of the tests can use a proportional font as users do.
inline std::unique_ptr<vornui::TFormMain> startMainWindow(const QStringList& args = {},
                                                          bool activate = true) {
    auto w = std::make_unique<vornui::TFormMain>(args);
    if (const char* family = std::getenv("VORNCSV_TEST_LIST_FONT")) {
        w->listLook().FontDialog1Font.setFamily(QString::fromUtf8(family));
        w->listLook().applyListFont();
    }
    w->show();
    // The start-up notices, which wait for the first turn of the event loop after the show.
    QCoreApplication::sendPostedEvents(w.get(), QEvent::MetaCall);
    if (activate) {
        w->activateWindow();
        (void)QTest::qWaitForWindowActive(w.get());
    }
    return w;
}

// Runs a menu command as a click on its item would.
inline void trigger(vornui::TFormMain& w, const char* item) {
    QAction* a = w.menuItem(QString::fromLatin1(item));
    ASSERT_NE(a, nullptr) << item;
    a->trigger();
}

}  // namespace vorntest
