/*
 * Runs one long job at a time while the window stays alive. A sliced job goes round nextSlice() by
 * a zero timer; a worker's job waits in job_ while a detached thread works, and its end comes back
 * as a queued workerEnded(); a Here turns the event loop from the caller's own loop. The thread
 * reaches the runner through the locked Ends alone. A started job is destroyed before its `done`
 * or `stopped` runs, so the callback may start another.
 */
#include "ui/longwork/LongWork.h"

#include <QApplication>
#include <QTimer>
#include <condition_variable>
#include <thread>
#include <utility>

#include "logic/loading/store_gate.h"
#include "ui/common/MainWindowView.h"
#include "ui/common/StatusBars.h"
#include "ui/longwork/EscStops.h"
#include "ui/table/CsvTableModel.h"

namespace vornui {

// A gate marks a worker's job. Sliced jobs keep id 0 while worker ids count from 1, so a late
// message from a worker never matches a sliced job.
struct LongWork::Job {
    Slice slice;
    Progress progress;
    std::function<void()> done;
    std::function<void()> stopped;
    std::unique_ptr<EscStops> esc;          // from the second slice on
    std::shared_ptr<vorn::StoreGate> gate;  // work on a worker
    std::uint64_t id = 0;
};

// Called on the worker's thread. The lock is held until the call is queued, so the runner cannot
// go away between the test of `to` and its use.
void LongWork::Ends::post(std::uint64_t job) {
    const std::lock_guard<std::mutex> hold(lock);
    if (to != nullptr) {
        QMetaObject::invokeMethod(
            to, [at = to, job] { at->workerEnded(job); }, Qt::QueuedConnection);
    }
}

LongWork::LongWork(MainWindowView& view)
    : QObject(view.widget()),
      view_(view),
      slices_(new QTimer(this)),
      ticks_(new QTimer(this)),
      ends_(std::make_shared<Ends>()) {
    ends_->to = this;
    slices_->setSingleShot(true);
    connect(slices_, &QTimer::timeout, this, &LongWork::nextSlice);
    connect(ticks_, &QTimer::timeout, this, &LongWork::workerTick);
    // The test of job_ lets through a reset made by a job's own `done`, which runs after job_ is
    // cleared.
    connect(view.listModel(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (job_) {
            stop();
        }
    });
}

LongWork::~LongWork() {
    {
        // Workers are detached and may outlive the runner; they share ends_ and find `to` null
        // from here on. Neither `done` nor `stopped` runs for a job cut off this way.
        const std::lock_guard<std::mutex> hold(ends_->lock);
        ends_->to = nullptr;
    }
    if (job_ && job_->gate) {
        job_->gate->shut();
    }
}

void LongWork::start(Slice slice, Progress progress, std::function<void()> done,
                     std::function<void()> stopped) {
    if (running()) {
        return;
    }
    job_ = std::make_unique<Job>(Job{std::move(slice), std::move(progress), std::move(done),
                                     std::move(stopped), nullptr, nullptr, 0});
    // The first slice runs inside this call. Work that ends in it has its `done` run before
    // start() returns, with no guard and no progress text.
    if (job_->slice(std::chrono::steady_clock::now() + slice_)) {
        const auto done = std::move(job_->done);
        job_.reset();
        if (done) {
            done();
        }
        return;
    }
    job_->esc = std::make_unique<EscStops>(view_.widget());
    showProgress(job_->progress);
    slices_->start(0);
}

void LongWork::startOnWorker(std::shared_ptr<vorn::StoreGate> gate, std::function<void()> work,
                             Progress progress, std::function<void()> done,
                             std::function<void()> stopped) {
    if (running()) {
        return;
    }
    struct Returned {
        std::mutex lock;
        std::condition_variable told;
        bool begun = false;
        bool yes = false;
    };
    auto returned = std::make_shared<Returned>();
    const std::uint64_t id = ++jobs_;
    auto begin = [work = std::move(work), ends = ends_, returned, id]() mutable {
        std::thread([work = std::move(work), ends, returned, id] {
            {
                const std::lock_guard<std::mutex> hold(returned->lock);
                returned->begun = true;
            }
            returned->told.notify_one();
            work();
            {
                const std::lock_guard<std::mutex> hold(returned->lock);
                returned->yes = true;
            }
            returned->told.notify_one();
            ends->post(id);
        }).detach();
    };
    if (holdWorkers_) {
        held_.push_back(std::move(begin));
    } else {
        begin();
    }
    if (!holdWorkers_) {
        // Short work ends before the command returns: no progress flashes, and what it
        // finds is there at once. It waits half a slice from the worker's start (a
        // loaded machine may start it late), leaving the rest of the slice to what the
        // command does before and after; never a wait on a read.
        std::unique_lock<std::mutex> hold(returned->lock);
        // With a slice of 40 ms the second wait lasts at most 20 ms; a slice of 0 skips it, and
        // even short work goes on as a job. The short way never sets job_, so the message the
        // worker posts finds no job with its id and is dropped.
        returned->told.wait_for(hold, std::chrono::seconds(1), [&] { return returned->begun; });
        if (slice_.count() > 0 &&
            returned->told.wait_for(hold, slice_ / 2, [&] { return returned->yes; })) {
            hold.unlock();
            if (done) {
                done();
            }
            return;
        }
    }
    // Esc stops the job at the next turn of the loop: not from inside the guard, which
    // goes with the job.
    auto esc = std::make_unique<EscStops>(view_.widget(), [this, id] {
        QMetaObject::invokeMethod(
            this,
            [this, id] {
                if (job_ && job_->id == id) {
                    stop();
                }
            },
            Qt::QueuedConnection);
    });
    // The worker may have ended by now, but its message is queued and no events are handled
    // between its start and this line, so workerEnded() finds the job in place.
    job_ = std::make_unique<Job>(Job{{},
                                     std::move(progress),
                                     std::move(done),
                                     std::move(stopped),
                                     std::move(esc),
                                     std::move(gate),
                                     id});
    showProgress(job_->progress);
    ticks_->start(slice_);
}

void LongWork::holdWorkers(bool hold) {
    holdWorkers_ = hold;
    if (!hold) {
        for (auto& begin : std::exchange(held_, {})) {
            begin();  // a job stopped meanwhile finds its gate shut
        }
    }
}

void LongWork::workerTick() {
    if (!job_ || !job_->gate) {
        ticks_->stop();
        return;
    }
    if (job_->esc->stopped()) {
        stop();
        return;
    }
    showProgress(job_->progress);
}

void LongWork::workerEnded(std::uint64_t job) {
    if (!job_ || job_->id != job) {
        return;  // stopped before: its result is not wanted
    }
    if (job_->esc->stopped()) {
        stop();  // Esc came before the result was taken
        return;
    }
    ticks_->stop();
    // Moved out first, since the reset destroys the job with its callbacks.
    const auto done = std::move(job_->done);
    job_.reset();
    ended();
    if (done) {
        done();
    }
}

void LongWork::nextSlice() {
    if (!job_) {
        return;
    }
    if (job_->esc->stopped()) {
        stop();
        return;
    }
    if (!job_->slice(std::chrono::steady_clock::now() + slice_)) {
        showProgress(job_->progress);
        slices_->start(0);
        return;
    }
    const auto done = std::move(job_->done);
    job_.reset();
    ended();
    if (done) {
        done();
    }
}

void LongWork::stop() {
    // A Here cannot be ended from outside, its loop being on the stack: it is flagged, and told
    // through onEsc_ if it has one. While one stands, job_ is left alone.
    if (here_ != nullptr) {
        here_->stopAsked_ = true;
        if (here_->onEsc_) {
            here_->onEsc_();
        }
        return;
    }
    if (!job_) {
        return;
    }
    if (job_->gate) {
        job_->gate->shut();
    }
    const auto stopped = std::move(job_->stopped);
    job_.reset();
    slices_->stop();
    ticks_->stop();
    ended();
    if (stopped) {
        stopped();
    }
}

bool LongWork::refuses() {
    if (!running()) {
        return false;
    }
    // Stays set until ended(), so each later progress text carries the note too.
    refused_ = true;
    showProgress(job_ ? job_->progress : here_->progress_);
    return true;
}

void LongWork::showProgress(const Progress& progress) {
    if (!progress && !refused_) {
        return;  // the work shows its progress in panels of its own
    }
    QString text = progress ? progress() : QString();
    if (refused_) {
        text += QStringLiteral("　処理中です（Esc で中止）");
    }
    view_.statusBars().set(StatusPanel::Progress, text);
    view_.statusBars().repaintNow();
}

void LongWork::ended() {
    refused_ = false;
    view_.statusBars().set(StatusPanel::Progress, QString());
}

// Heres nest like a stack: outer_ keeps the one that stood before, and stop() reaches the
// innermost. They must go in reverse order, since the destructor puts outer_ back.
LongWork::Here::Here(LongWork& work, Progress progress, std::function<void()> onEsc)
    : work_(work), progress_(std::move(progress)), onEsc_(std::move(onEsc)), outer_(work.here_) {
    work_.here_ = this;
    esc_ = std::make_unique<EscStops>(work_.view_.widget(), [this] {
        stopAsked_ = true;
        if (onEsc_) {
            onEsc_();
        }
    });
    since_.start();
}

LongWork::Here::~Here() {
    esc_.reset();
    work_.here_ = outer_;
    if (outer_ == nullptr) {
        work_.ended();
    }
}

bool LongWork::Here::due() const {
    return since_.elapsed() >= work_.slice_.count();
}

// processEvents() can deliver Esc, timers and queued calls, so the caller's state may change under
// this call. The clock restarts after it, which keeps the time spent on events out of the next
// slice, and the flag is read last so that an Esc just handled counts at once.
bool LongWork::Here::pause(bool now) {
    if (now || due()) {
        work_.showProgress(progress_);
        QApplication::processEvents();
        since_.restart();
    }
    return !stopped();
}

bool LongWork::Here::stopped() const {
    return stopAsked_ && !onEsc_;
}

}  // namespace vornui
