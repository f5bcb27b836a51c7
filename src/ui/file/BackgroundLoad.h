#pragma once
// A load of a large file on a worker thread while the window stays responsive: it
// repaints and shows how far the load got, and takes no commands. Esc stops the load
// (the file shown before stays); the close box stops it and closes the window.

#include <QObject>
#include <QString>
#include <functional>

#include "logic/loading/file_loader.h"

class QWidget;

namespace vornui {

class BackgroundLoad : public QObject {
    Q_OBJECT
  public:
    // Files from this size on are loaded on a worker (tests lower it).
    static std::uint64_t threshold;

    using ShowProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;
    BackgroundLoad(QWidget* window, ShowProgress show);

    // Runs the load; returns once it is done or stopped.
    vorn::PreparedLoad run(const std::u16string& fileName, vorn::CharCode forcedCode);
    bool running() const { return running_; }
    void stop();
    // Stops the load; the window is to close once run() has returned.
    void requestClose();
    bool closeRequested() const { return closeRequested_; }

  private:
    QWidget* window_;
    ShowProgress show_;
    vorn::IndexProgress progress_;
    bool running_ = false;
    bool closeRequested_ = false;
};

}  // namespace vornui
