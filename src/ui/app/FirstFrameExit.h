#pragma once
// For the start benchmark: with VORNCSV_EXIT_AFTER_FIRST_FRAME set, the program prints the
// monotonic clock (ns) once the main window's first frame is painted and flushed, and quits.
// Header only, so that the bare Qt window it is measured against honours it the same way.

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMetaObject>
#include <QObject>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace vornui {

class FirstFrameExit : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Paint && qobject_cast<QMainWindow*>(watched)) {
            seen_ = true;
            // Queued: runs back in the event loop, after the repaint has been flushed.
            QMetaObject::invokeMethod(
                this,
                [] {
                    timespec now{};
                    clock_gettime(CLOCK_MONOTONIC, &now);
                    std::printf("first-frame %lld\n",
                                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                    std::fflush(stdout);
                    QCoreApplication::exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

  private:
    bool seen_ = false;
};

inline void exitAfterFirstFrameIfAsked(QApplication& app) {
    const char* v = std::getenv("VORNCSV_EXIT_AFTER_FIRST_FRAME");
    if (v != nullptr && *v != '\0') {
        app.installEventFilter(new FirstFrameExit(&app));
    }
}

}  // namespace vornui
