#include "ui/longwork/LongWork.h"

#include <QApplication>
#include <QTimer>

#include "ui/common/MainWindowView.h"
#include "ui/common/StatusBars.h"
#include "ui/longwork/EscStops.h"
#include "ui/table/CsvTableModel.h"

namespace vornui {

struct LongWork::Job {
    Slice slice;
    Progress progress;
    std::function<void()> done;
    std::function<void()> stopped;
    std::unique_ptr<EscStops> esc;  // from the second slice on
};

LongWork::LongWork(MainWindowView& view)
    : QObject(view.widget()), view_(view), slices_(new QTimer(this)) {
    slices_->setSingleShot(true);
    connect(slices_, &QTimer::timeout, this, &LongWork::nextSlice);
    connect(view.listModel(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (job_) {
            stop();
        }
    });
}

LongWork::~LongWork() = default;

void LongWork::start(Slice slice, Progress progress, std::function<void()> done,
                     std::function<void()> stopped) {
    if (running()) {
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
    job_->esc = std::make_unique<EscStops>(view_.widget());
    showProgress(job_->progress);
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
    const auto stopped = std::move(job_->stopped);
    job_.reset();
    slices_->stop();
    ended();
    if (stopped) {
        stopped();
    }
}

bool LongWork::refuses() {
    if (!running()) {
        return false;
    }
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
