#include "ui/file/BackgroundLoad.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "ui/longwork/LongWork.h"

namespace vornui {

std::uint64_t BackgroundLoad::threshold = std::uint64_t{32} << 20;

vorn::PreparedLoad BackgroundLoad::run(const std::u16string& fileName, vorn::CharCode forcedCode) {
    vorn::PreparedLoad result;
    std::mutex m;
    std::condition_variable cv;
    bool finished = false;
    // Esc only stops: closing on it is for the file on display, not a half load.
    LongWork::Here here(
        work_,
        [this] {
            const auto done = progress_.done.load(std::memory_order_relaxed);
            const auto total = progress_.total.load(std::memory_order_relaxed);
            return QStringLiteral("読込中 %1%").arg(total == 0 ? 0 : done * 100 / total);
        },
        [this] { stop(); });
    std::thread worker([&] {
        vorn::PreparedLoad prepared = vorn::prepareLoad(fileName, forcedCode, &progress_);
        const std::lock_guard lock(m);
        result = std::move(prepared);
        finished = true;
        cv.notify_one();
    });
    for (;;) {
        {
            std::unique_lock lock(m);
            if (cv.wait_for(lock, here.sliceLength(), [&] { return finished; })) {
                break;
            }
        }
        here.pause(true);
    }
    worker.join();
    return result;
}

void BackgroundLoad::stop() {
    progress_.cancel = true;
}

void BackgroundLoad::requestClose() {
    closeRequested_ = true;
    stop();
}

}  // namespace vornui
