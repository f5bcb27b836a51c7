#pragma once
// The one door between a worker that reads the shown lines and the thread that owns
// them. The worker looks at the store (its index, the rows shown) only while it holds
// the door, and never holds it across a read of the file; the owner shuts it before the
// store may change or go. Shutting waits at most for a look at the index, never for a
// read, so a share that stops answering never holds up the owner.

#include <atomic>
#include <mutex>

namespace vorn {

class StoreGate {
  public:
    // The worker's hold: false (and nothing held) once the door is shut.
    class Hold {
      public:
        explicit Hold(StoreGate& gate) : lock_(gate.lock_), open_(!gate.shut_.load()) {
            if (!open_) {
                lock_.unlock();
            }
        }
        explicit operator bool() const { return open_; }

      private:
        std::unique_lock<std::mutex> lock_;
        bool open_;
    };

    // The owner: from the return on, no worker looks at the store again.
    void shut() {
        const std::lock_guard<std::mutex> hold(lock_);
        shut_.store(true);
    }
    bool isShut() const { return shut_.load(std::memory_order_relaxed); }

  private:
    std::mutex lock_;
    std::atomic<bool> shut_{false};
};

}  // namespace vorn
