#pragma once
// A load on a worker thread, waited for through the long-work runner: the window
// repaints and panel 0 shows how far the load got; the menus open, and commands that
// would change the rows say that work is running. Esc stops the load (the file shown
// before stays); the close box stops it and closes the window.
//
// A worker first looks at the file (how large, on a share): on a share that stopped
// answering even that hangs. A small file on a disk is then loaded on the caller's
// thread, the others on a worker. A worker is never joined: once stopped, one that
// does not come back soon is left behind to end when its call does, and the load
// counts as stopped.
// Private to its folder: the features load through FileDisplay.

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

#include "logic/loading/file_loader.h"

namespace vornui {

class LongWork;

class BackgroundLoad : public QObject {
    Q_OBJECT
  public:
    // Files from this size on, and files on a share, are loaded through the runner
    // from the start (tests lower it).
    static std::uint64_t threshold;

    explicit BackgroundLoad(LongWork& work) : work_(work) {}

    // Runs the load; returns once it is done or stopped.
    vorn::PreparedLoad run(const std::u16string& fileName, vorn::CharCode forcedCode);
    void stop();
    // Stops the load; the window is to close once run() has returned.
    void requestClose();
    bool closeRequested() const { return closeRequested_; }
    // How long the file has gone without answering the worker; zero for a file on a
    // disk, whose reads always end.
    std::chrono::steady_clock::duration waiting() const;
    // After a load: the file lies on a share (or could not be told from one).
    bool onShare() const;

    // Runs `look` (calls into the file system only) on a worker, waited for as a load
    // is: false when it was given up (Esc, or the close box). What `look` writes must
    // outlive the caller (a shared_ptr): a look given up ends when it will.
    bool look(std::function<void()> look);

  private:
    struct Worker;
    bool wait(std::function<void()> call);
    LongWork& work_;
    std::shared_ptr<Worker> worker_;
    bool closeRequested_ = false;
    std::uint64_t lastDone_ = 0;
    std::chrono::steady_clock::time_point lastMove_;
};

}  // namespace vornui
