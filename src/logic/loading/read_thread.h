#pragma once
// A thread of its own for reads of the file on display, so that a slow or stalled
// share holds up that thread only. Reads run one at a time, in the order posted; each
// keeps what it reads (the file, its buffer) alive itself. A read that never returns
// is left behind when the thread's owner goes: it is never waited for.

#include <chrono>
#include <functional>
#include <memory>

namespace vorn {

class ReadThread {
  public:
    // `answered` runs on the thread after each read, never after the destructor began:
    // it should only post a note to the owner's thread.
    explicit ReadThread(std::function<void()> answered);
    ~ReadThread();
    ReadThread(const ReadThread&) = delete;
    ReadThread& operator=(const ReadThread&) = delete;

    void post(std::function<void()> read);
    // Reads posted and not yet begun are dropped.
    void dropWaiting();
    // How long the read under way has gone without an answer; zero when none is.
    std::chrono::steady_clock::duration waiting() const;
    // Nothing is under way or waiting.
    bool idle() const;

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

// Counts the calls into the file system under way on threads that are never joined (a
// reader's read, a load's worker), for the whole process: at exit one that has not
// returned is left behind rather than waited for.
class FileCallUnderWay {
  public:
    FileCallUnderWay();
    ~FileCallUnderWay();
    FileCallUnderWay(const FileCallUnderWay&) = delete;
    FileCallUnderWay& operator=(const FileCallUnderWay&) = delete;
    static int count();
};

}  // namespace vorn
