#include "ui/file/BackgroundLoad.h"

#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <thread>

#include "ui/longwork/EscStops.h"

namespace vornui {

std::uint64_t BackgroundLoad::threshold = std::uint64_t{32} << 20;

BackgroundLoad::BackgroundLoad(QWidget* window, ShowProgress show)
    : window_(window), show_(std::move(show)) {}

vorn::PreparedLoad BackgroundLoad::run(const std::u16string& fileName, vorn::CharCode forcedCode) {
    vorn::PreparedLoad result;
    QEventLoop loop;
    std::atomic<bool> finished{false};
    running_ = true;
    // No command may run on a file half loaded. Esc only stops: closing on it is for
    // the file on display, not a half load.
    const EscStops esc([this] { stop(); });
    std::thread worker([&] {
        result = vorn::prepareLoad(fileName, forcedCode, &progress_);
        finished = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    QTimer tick;
    tick.setInterval(100);
    QObject::connect(&tick, &QTimer::timeout, [this] {
        show_(progress_.done.load(std::memory_order_relaxed),
              progress_.total.load(std::memory_order_relaxed));
    });
    tick.start();
    while (!finished) {
        loop.exec();
    }
    worker.join();
    running_ = false;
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
