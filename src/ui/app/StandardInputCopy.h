#pragma once
// "-" on the command line: what comes in on standard input is copied to a file of the
// viewer's own, which is then shown like any other and removed with this object.

#include <QObject>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <thread>

namespace vornui {

class StandardInputCopy : public QObject {
    Q_OBJECT
  public:
    // Progress: the bytes copied so far, every 100 ms. Done: the file, or an empty
    // path and the message when the copy failed. Both run on the UI thread.
    using Progress = std::function<void(std::uint64_t bytes)>;
    using Done = std::function<void(const std::filesystem::path& file, const QString& problem)>;

    StandardInputCopy(int fd, Progress progress, Done done, QObject* parent);
    ~StandardInputCopy() override;

    // Reads `fd` to its end on a worker thread, written as every file the program
    // writes: to a temporary file renamed into place, in a private folder of its own
    // in the system's temporary folder (never the settings folder).
    void start();
    const std::filesystem::path& file() const { return file_; }

  private:
    void finished(bool ok, const QString& problem);

    int fd_;
    Progress progress_;
    Done done_;
    std::filesystem::path folder_;
    std::filesystem::path file_;
    std::atomic<std::uint64_t> bytes_{0};
    std::atomic<bool> stop_{false};
    QTimer tick_;
    std::thread worker_;
};

}  // namespace vornui
