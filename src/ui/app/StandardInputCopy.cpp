/*
 * Copies a descriptor to a file on a worker thread and reports back on the object's own thread.
 * start() makes the folder, starts the timer and then the worker, which polls, reads and hands
 * each block to the atomic writer. The two threads share the counter bytes_ and the flag stop_,
 * both atomic. The worker's last act is to queue finished(), which joins it and calls the
 * callbacks.
 */
#include "ui/app/StandardInputCopy.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "logic/settings/side_files.h"
#include "ui/common/QtText.h"

namespace vornui {

namespace fs = std::filesystem;

StandardInputCopy::StandardInputCopy(int fd, Progress progress, Done done, QObject* parent)
    : QObject(parent), fd_(fd), progress_(std::move(progress)), done_(std::move(done)) {
    tick_.setInterval(100);
    connect(&tick_, &QTimer::timeout, this,
            [this] { progress_(bytes_.load(std::memory_order_relaxed)); });
}

StandardInputCopy::~StandardInputCopy() {
    stop_ = true;  // the worker looks at it at least every 100 ms, even on a silent pipe
    // The worker reaches the members through this and writes inside folder_, so it must have ended
    // before either goes.
    if (worker_.joinable())
        worker_.join();
    if (!folder_.empty()) {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
}

void StandardInputCopy::start() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "VornCsv-XXXXXX").string();
    if (ec || ::mkdtemp(pattern.data()) == nullptr) {
        // Taken at once, before the text calls below can change errno.
        const int e = ec ? ec.value() : errno;
        finished(false, QStringLiteral("一時フォルダーを作れません: ") +
                            QString::fromLocal8Bit(std::strerror(e)));
        return;
    }
    folder_ = pattern;
    file_ = folder_ / "stdin.txt";
    tick_.start();
    worker_ = std::thread([this] {
        const vorn::Status written = vorn::writeFileAtomically(
            file_,
            [this](const vorn::ByteSink& put) {
                std::vector<std::uint8_t> buf(std::size_t{1} << 20);
                for (;;) {
                    if (stop_)
                        return false;
                    pollfd p{fd_, POLLIN, 0};
                    const int ready = ::poll(&p, 1, 100);
                    if (ready < 0 && errno != EINTR)
                        return false;
                    // A timeout (0) and an interrupted wait (EINTR) both go back to the check of
                    // stop_, so a silent pipe cannot hold up the join.
                    if (ready <= 0)
                        continue;
                    const ssize_t n = ::read(fd_, buf.data(), buf.size());
                    if (n == 0)
                        return true;
                    if (n < 0) {
                        if (errno == EINTR || errno == EAGAIN)
                            continue;
                        return false;
                    }
                    if (!put(std::span<const std::uint8_t>(buf.data(), std::size_t(n))))
                        return false;
                    bytes_.fetch_add(std::uint64_t(n), std::memory_order_relaxed);
                }
            },
            {}, UINT64_MAX);
        std::error_code exists;
        const bool ok = !written && !stop_ && fs::is_regular_file(file_, exists);
        const QString problem = written ? qs(written->message) : QString();
        // Queued, because finished() joins this very thread and so cannot run on it.
        QMetaObject::invokeMethod(
            this, [this, ok, problem] { finished(ok, problem); }, Qt::QueuedConnection);
    });
}

void StandardInputCopy::finished(bool ok, const QString& problem) {
    tick_.stop();
    if (worker_.joinable())
        worker_.join();
    // The last timer tick may be up to 100 ms old; this gives the final total.
    progress_(bytes_.load());
    done_(ok ? file_ : fs::path(),
          ok ? QString()
             : (problem.isEmpty() ? QStringLiteral("標準入力を読めませんでした") : problem));
}

}  // namespace vornui
