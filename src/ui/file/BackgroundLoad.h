#pragma once
// A load of a large file on a worker thread, waited for through the long-work runner:
// the window repaints and panel 0 shows how far the load got; the menus open, and
// commands that would change the rows say that work is running. Esc stops the load
// (the file shown before stays); the close box stops it and closes the window.
// Private to its folder: the features load through FileDisplay.

#include <QObject>
#include <QString>

#include "logic/loading/file_loader.h"

namespace vornui {

class LongWork;

class BackgroundLoad : public QObject {
    Q_OBJECT
  public:
    // Files from this size on are loaded on a worker (tests lower it).
    static std::uint64_t threshold;

    explicit BackgroundLoad(LongWork& work) : work_(work) {}

    // Runs the load; returns once it is done or stopped.
    vorn::PreparedLoad run(const std::u16string& fileName, vorn::CharCode forcedCode);
    void stop();
    // Stops the load; the window is to close once run() has returned.
    void requestClose();
    bool closeRequested() const { return closeRequested_; }

  private:
    LongWork& work_;
    vorn::IndexProgress progress_;
    bool closeRequested_ = false;
};

}  // namespace vornui
