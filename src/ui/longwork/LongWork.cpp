#include "ui/longwork/LongWork.h"

#include <QTimer>

#include "ui/common/MainWindowView.h"
#include "ui/common/StatusBars.h"
#include "ui/longwork/EscStops.h"
#include "ui/table/CsvTableModel.h"

namespace vornui {

struct LongWork::Job {
    Slice slice;
    std::function<QString()> progress;
    std::function<void()> done;
    std::function<void()> stopped;
    std::unique_ptr<EscStops> esc;  // from the second slice on
};

LongWork::LongWork(MainWindowView& view)
    : QObject(view.widget()), view_(view), slices_(new QTimer(this)) {
    slices_->setSingleShot(true);
    connect(slices_, &QTimer::timeout, this, &LongWork::nextSlice);
    connect(view.listModel(), &QAbstractItemModel::modelAboutToBeReset, this, &LongWork::stop);
}

LongWork::~LongWork() = default;

void LongWork::start(Slice slice, std::function<QString()> progress, std::function<void()> done,
                     std::function<void()> stopped) {
    if (job_) {
        return;
    }
    job_ = std::make_unique<Job>(
        Job{std::move(slice), std::move(progress), std::move(done), std::move(stopped), nullptr});
    if (job_->slice(std::chrono::steady_clock::now() + slice_)) {
        const auto done = std::move(job_->done);
        job_.reset();
        if (done) {
            done();
        }
        return;
    }
    job_->esc = std::make_unique<EscStops>();
    showProgress();
    slices_->start(0);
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
        showProgress();
        slices_->start(0);
        return;
    }
    const auto done = std::move(job_->done);
    job_.reset();
    view_.statusBars().set(StatusPanel::Progress, QString());
    if (done) {
        done();
    }
}

void LongWork::stop() {
    if (!job_) {
        return;
    }
    const auto stopped = std::move(job_->stopped);
    job_.reset();
    slices_->stop();
    view_.statusBars().set(StatusPanel::Progress, QString());
    if (stopped) {
        stopped();
    }
}

void LongWork::showProgress() {
    if (job_->progress) {
        view_.statusBars().set(StatusPanel::Progress, job_->progress());
    }
    view_.statusBars().repaintNow();
}

}  // namespace vornui
