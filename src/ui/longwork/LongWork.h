#pragma once
// The one runner of long work: the load, the all-lines build, search, fit, filter,
// sort and copy. One job at a time, in one of three forms:
// - start(): the job runs in slices of at most a few tens of milliseconds on the UI
//   thread's own event loop, and ends in `done` or `stopped`;
// - startOnWorker(): the job runs on a thread of its own, which alone reads the file,
//   and ends in `done` or `stopped` on the UI thread;
// - Here: a loop of the caller's (or a wait for a worker) that pauses now and then,
//   for work whose caller needs its result before it goes on.
// Either way the window paints between slices and panel 0 shows the progress; the one
// input guard (EscStops) holds input to the window off but lets the menus open; Esc
// stops the job; and a command that would change what is shown meanwhile asks
// refuses(), which says in panel 0 that work is running. Rows rebuilt under a started
// job (a timer's doing) stop it.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QTimer;

namespace vorn {
class StoreGate;
}

namespace vornui {

class EscStops;
class MainWindowView;

class LongWork : public QObject {
    Q_OBJECT
  public:
    // One slice of the work: runs until `until` at most; true when the work is done.
    using Slice = std::function<bool(std::chrono::steady_clock::time_point until)>;
    using Progress = std::function<QString()>;

    explicit LongWork(MainWindowView& view);
    ~LongWork() override;

    // Runs the first slice at once; `done` runs when the work is done, `stopped` when it
    // was stopped (either may be empty). `progress` is the text of panel 0 between slices.
    void start(Slice slice, Progress progress, std::function<void()> done,
               std::function<void()> stopped = {});
    // Runs `work` on a thread of its own, which must touch nothing of the window's and
    // the shown lines only through `gate`; `done` runs on the UI thread once it has
    // returned. Esc or stop() shut the gate and end the job at once: `stopped` runs, and
    // the thread is left to end by itself, its result unused. A read that does not
    // return is never waited for.
    void startOnWorker(std::shared_ptr<vorn::StoreGate> gate, std::function<void()> work,
                       Progress progress, std::function<void()> done,
                       std::function<void()> stopped = {});
    // True while a job runs, in any form.
    bool running() const { return job_ != nullptr || here_ != nullptr; }
    // Stops a started job, as Esc does; a job Here is asked to stop.
    void stop();
    void setSliceLength(std::chrono::milliseconds length) { slice_ = length; }
    // While held, work on a worker does not begin: the job stands under way, for a test
    // that acts while work runs. Released, the work held begins.
    void holdWorkers(bool hold);

    // True while a job runs: panel 0 then says so until the work ends, and the command
    // that asked does nothing. Commands that would change what is shown ask it first.
    bool refuses();

    // Long work in the caller's own loop. While one stands, running() is true.
    class Here {
      public:
        // `onEsc` (may be empty) is for work that is told to stop and ends by itself,
        // as a worker does: Esc then runs it, and stopped() stays false.
        Here(LongWork& work, Progress progress, std::function<void()> onEsc = {});
        ~Here();
        Here(const Here&) = delete;
        Here& operator=(const Here&) = delete;

        // Lets the window paint and show the progress once a slice has passed since the
        // last pause, or at once when `now`. False once the work is to stop.
        bool pause(bool now = false);
        // True once a slice has passed since the last pause.
        bool due() const;
        // Asked to stop: by Esc, or by LongWork::stop.
        bool stopped() const;
        std::chrono::milliseconds sliceLength() const { return work_.slice_; }

      private:
        friend class LongWork;
        LongWork& work_;
        Progress progress_;
        std::function<void()> onEsc_;
        Here* outer_;
        std::unique_ptr<EscStops> esc_;
        QElapsedTimer since_;
        bool stopAsked_ = false;
    };

  private:
    struct Job;
    // Where a worker tells that its work returned; none once the runner is gone.
    struct Ends {
        std::mutex lock;
        LongWork* to = nullptr;
        void post(std::uint64_t job);
    };
    void nextSlice();
    void workerTick();
    void workerEnded(std::uint64_t job);
    void showProgress(const Progress& progress);
    void ended();

    MainWindowView& view_;
    std::unique_ptr<Job> job_;
    Here* here_ = nullptr;
    QTimer* slices_;
    QTimer* ticks_;  // progress and Esc of work on a worker
    std::shared_ptr<Ends> ends_;
    std::uint64_t jobs_ = 0;
    bool holdWorkers_ = false;
    std::vector<std::function<void()>> held_;  // workers not begun
    std::chrono::milliseconds slice_{40};
    bool refused_ = false;  // panel 0 says that work is running
};

}  // namespace vornui
