// One viewer as a process of its own, for tests of viewers sharing a settings folder:
//   viewer_process CHANGE FILE GO
// opens FILE, makes change number CHANGE as the user would, says "ready" on its
// output, and closes with Esc as soon as the file GO exists. Exits 0 when no message
// was shown.

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "support/fake_dialogs.h"
#include "support/main_window.h"
#include "ui/app/TFormMain.h"

namespace {

// Each change names a different setting.
void makeChange(vornui::TFormMain& w, int change) {
    auto trigger = [&w](const char* item) { w.menuItem(QString::fromLatin1(item))->trigger(); };
    switch (change) {
        case 0:
            testView(w).ComboBox1->setCurrentIndex(9);
            break;
        case 1:
            testView(w).ComboBox2->setCurrentIndex(5);
            break;
        case 2:
            trigger("MenuSendTopToFiler");
            break;
        case 3:
            trigger("MenuCloseWithFiler");
            break;
        case 4:
            trigger("MenuCsvListRetMarkLf");
            break;
        case 5:
            trigger("MenuShowFileNameFull");
            break;
        case 6:
            trigger("MenuStatusBarTopVisible");
            break;
        case 7:
            trigger("MenuCloseQkey");
            break;
        case 8:
            trigger("MenuCloseXkey");
            break;
        default:
            trigger("MenuCloseENTERkey");
            break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: viewer_process CHANGE FILE GO\n");
        return 2;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    const int change = std::atoi(argv[1]);
    const QString file = QString::fromLocal8Bit(argv[2]);
    const QString go = QString::fromLocal8Bit(argv[3]);
    char* qtArgv[] = {argv[0], nullptr};
    int qtArgc = 1;
    QApplication app(qtArgc, qtArgv);
    vorntest::FakeDialogs dialogs;
    auto w = vorntest::startMainWindow({file}, false);
    makeChange(*w, change);
    std::printf("ready\n");
    std::fflush(stdout);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QFileInfo::exists(go)) {
            poll.stop();
            QTest::keyClick(w->list(), Qt::Key_Escape);
        }
    });
    poll.start(2);
    // Closing does not delete the window: wait for the close, then end it as main() does.
    QTimer closed;
    QObject::connect(&closed, &QTimer::timeout, [&] {
        if (!w->isVisible() && !poll.isActive()) {
            app.quit();
        }
    });
    closed.start(2);
    app.exec();
    w.reset();
    for (const QString& m : dialogs.messages) {
        std::fprintf(stderr, "message: %s\n", m.toUtf8().constData());
    }
    return dialogs.messages.isEmpty() ? 0 : 1;
}
