#pragma once
// Long work over the rows on the UI thread (copying, filtering, sorting), in slices of
// at most a few tens of milliseconds: between slices the window paints and shows the
// progress in panel 0; it takes no input meanwhile, and Esc stops the work. Rows rebuilt
// under the work (a timer's doing) stop it too. One job at a time.

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

class QTimer;

namespace vornui {

class MainWindowView;

class LongWork : public QObject {
    Q_OBJECT
  public:
    // One slice of the work: runs until `until` at most; true when the work is done.
    using Slice = std::function<bool(std::chrono::steady_clock::time_point until)>;

    explicit LongWork(MainWindowView& view);
    ~LongWork() override;

    // Runs the first slice at once; `done` runs when the work is done, `stopped` when it
    // was stopped (either may be empty). `progress` is the text of panel 0 between slices.
    void start(Slice slice, std::function<QString()> progress, std::function<void()> done,
               std::function<void()> stopped = {});
    bool running() const { return job_ != nullptr; }
    // Stops the work, as Esc does.
    void stop();
    void setSliceLength(std::chrono::milliseconds length) { slice_ = length; }

  private:
    struct Job;
    void nextSlice();
    void showProgress();

    MainWindowView& view_;
    std::unique_ptr<Job> job_;
    QTimer* slices_;
    std::chrono::milliseconds slice_{40};
};

}  // namespace vornui
