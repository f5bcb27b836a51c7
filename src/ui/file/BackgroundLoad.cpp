#include "ui/file/BackgroundLoad.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "logic/common/utf.h"
#include "logic/loading/read_thread.h"
#include "logic/loading/share_kind.h"
#include "ui/longwork/LongWork.h"

namespace vornui {

namespace {

// A disk answers a look within this: the runner would only flicker.
constexpr auto kWithoutRunner = std::chrono::milliseconds(40);
// A worker told to stop that has not come back by then is in a call of the file
// system that does not return.
constexpr auto kLeftBehindAfter = std::chrono::milliseconds(500);

}  // namespace

std::uint64_t BackgroundLoad::threshold = std::uint64_t{32} << 20;

struct BackgroundLoad::Worker {
    std::mutex m;
    std::condition_variable cv;
    bool finished = false;
    bool throughRunner = false;       // large, or on a share
    std::atomic<bool> mayHang{true};  // until the look says the file is on a disk
    vorn::IndexProgress progress;

    void set(bool& flag) {
        {
            const std::lock_guard lock(m);
            flag = true;
        }
        cv.notify_all();
    }
};

bool BackgroundLoad::wait(std::function<void()> call) {
    const std::shared_ptr<Worker> w = worker_;
    lastDone_ = 0;
    lastMove_ = std::chrono::steady_clock::now();
    std::thread([w, call = std::move(call)] {
        {
            const vorn::FileCallUnderWay under;
            call();
        }
        w->set(w->finished);
    }).detach();
    {
        std::unique_lock lock(w->m);
        if (w->cv.wait_for(lock, kWithoutRunner, [&] { return w->finished || w->throughRunner; }) &&
            w->finished) {
            return true;
        }
    }
    // Esc only stops: closing on it is for the file on display, not a half load.
    LongWork::Here here(
        work_,
        [w] {
            const auto done = w->progress.done.load(std::memory_order_relaxed);
            const auto total = w->progress.total.load(std::memory_order_relaxed);
            return QStringLiteral("読込中 %1%").arg(total == 0 ? 0 : done * 100 / total);
        },
        [this] { stop(); });
    std::chrono::steady_clock::time_point stoppedAt{};
    for (;;) {
        {
            std::unique_lock lock(w->m);
            if (w->cv.wait_for(lock, here.sliceLength(), [&] { return w->finished; })) {
                return true;
            }
        }
        const auto now = std::chrono::steady_clock::now();
        if (const auto done = w->progress.done.load(); done != lastDone_) {
            lastDone_ = done;
            lastMove_ = now;
        }
        if (w->progress.cancel.load() || here.stopped()) {
            w->progress.cancel = true;
            if (stoppedAt == std::chrono::steady_clock::time_point{}) {
                stoppedAt = now;
            } else if (now - stoppedAt >= kLeftBehindAfter) {
                return false;  // left behind: it holds what it needs itself
            }
        }
        here.pause(true);
    }
}

std::chrono::steady_clock::duration BackgroundLoad::waiting() const {
    if (!worker_ || !worker_->mayHang.load()) {
        return {};
    }
    {
        const std::lock_guard lock(worker_->m);
        if (worker_->finished) {
            return {};
        }
    }
    return std::chrono::steady_clock::now() - lastMove_;
}

bool BackgroundLoad::onShare() const {
    return !worker_ || worker_->mayHang.load();
}

vorn::PreparedLoad BackgroundLoad::run(const std::u16string& fileName, vorn::CharCode forcedCode) {
    vorn::PreparedLoad stopped;
    stopped.report.cancelled = true;
    // The look first: on a share that stopped answering even a stat hangs.
    struct Facts {
        bool share = true;
        std::uint64_t size = 0;
    };
    auto facts = std::make_shared<Facts>();
    worker_ = std::make_shared<Worker>();
    if (!wait([w = worker_, facts, fileName] {
            const std::filesystem::path path = vorn::namePath(fileName);
            facts->share = vorn::onSlowShare(path);
            std::error_code ec;
            facts->size = std::filesystem::file_size(path, ec);
            if (ec) {
                facts->size = 0;  // the load tells what is wrong
            }
            w->mayHang = facts->share;
        })) {
        return stopped;
    }
    // On a share a small file can take as long as a large one on a disk; a disk
    // answers a small one at once.
    if (!facts->share && facts->size < threshold) {
        return vorn::prepareLoad(fileName, forcedCode);
    }
    worker_ = std::make_shared<Worker>();
    worker_->mayHang = facts->share;
    worker_->throughRunner = true;
    auto result = std::make_shared<vorn::PreparedLoad>();
    if (!wait([w = worker_, result, fileName, forcedCode] {
            *result = vorn::prepareLoad(fileName, forcedCode, &w->progress);
        })) {
        return stopped;
    }
    return std::move(*result);
}

bool BackgroundLoad::look(std::function<void()> look) {
    worker_ = std::make_shared<Worker>();
    return wait(std::move(look));
}

void BackgroundLoad::stop() {
    if (worker_) {
        worker_->progress.cancel = true;
    }
}

void BackgroundLoad::requestClose() {
    closeRequested_ = true;
    stop();
}

}  // namespace vornui
