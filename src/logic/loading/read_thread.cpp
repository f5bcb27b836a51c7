#include "logic/loading/read_thread.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace vorn {

namespace {
std::atomic<int> callsUnderWay{0};
}  // namespace

FileCallUnderWay::FileCallUnderWay() {
    callsUnderWay.fetch_add(1);
}

FileCallUnderWay::~FileCallUnderWay() {
    callsUnderWay.fetch_sub(1);
}

int FileCallUnderWay::count() {
    return callsUnderWay.load();
}

struct ReadThread::Shared {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> reads;
    std::function<void()> answered;
    bool stop = false;
    bool reading = false;
    std::chrono::steady_clock::time_point since;

    // The thread holds the shared part itself: left behind in a read, it outlives its
    // owner and ends when the read returns.
    static void run(const std::shared_ptr<Shared>& s) {
        std::unique_lock hold(s->lock);
        for (;;) {
            s->wake.wait(hold, [&] { return s->stop || !s->reads.empty(); });
            if (s->stop) {
                return;
            }
            std::function<void()> read = std::move(s->reads.front());
            s->reads.pop_front();
            s->reading = true;
            s->since = std::chrono::steady_clock::now();
            hold.unlock();
            {
                const FileCallUnderWay call;
                read();
                read = nullptr;  // what it holds goes here, not under the lock
            }
            hold.lock();
            s->reading = false;
            if (s->answered && !s->stop) {
                s->answered();  // under the lock: the destructor cannot pass it meanwhile
            }
        }
    }
};

ReadThread::ReadThread(std::function<void()> answered) : shared_(std::make_shared<Shared>()) {
    shared_->answered = std::move(answered);
    std::thread([s = shared_] { Shared::run(s); }).detach();
}

ReadThread::~ReadThread() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard hold(shared_->lock);
        shared_->stop = true;
        shared_->answered = nullptr;
        dropped.swap(shared_->reads);
    }
    shared_->wake.notify_all();
    // Not joined: a read on a share that went away may never return. The thread ends
    // on its own once it sees the stop.
}

void ReadThread::post(std::function<void()> read) {
    {
        std::lock_guard hold(shared_->lock);
        shared_->reads.push_back(std::move(read));
    }
    shared_->wake.notify_one();
}

void ReadThread::dropWaiting() {
    std::deque<std::function<void()>> dropped;
    std::lock_guard hold(shared_->lock);
    dropped.swap(shared_->reads);
}

std::chrono::steady_clock::duration ReadThread::waiting() const {
    std::lock_guard hold(shared_->lock);
    return shared_->reading ? std::chrono::steady_clock::now() - shared_->since
                            : std::chrono::steady_clock::duration::zero();
}

bool ReadThread::idle() const {
    std::lock_guard hold(shared_->lock);
    return !shared_->reading && shared_->reads.empty();
}

}  // namespace vorn
