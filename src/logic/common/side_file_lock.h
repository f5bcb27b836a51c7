#pragma once
// An advisory lock beside a file the program rewrites ("<file>.lock"), held by every
// writer for its whole read-modify-write, so that viewers sharing one folder take turns
// and none overwrites what another wrote in between. The lock file is there only while
// someone holds it (on Linux). The lock dies with its process: a killed viewer never
// blocks the next one, and the file it left goes with the next lock of that name.
//
// Taking the lock again in the thread that holds it only counts; another thread of the
// same process waits like another process would.

#include <filesystem>

namespace vorn {

class SideFileLock {
  public:
    enum class Wait { Block, Try };

    // When the lock file cannot be made (a read-only folder), nothing is held and the
    // caller goes on unlocked: its write will fail and report the reason.
    explicit SideFileLock(const std::filesystem::path& file, Wait wait = Wait::Block);
    ~SideFileLock();
    SideFileLock(const SideFileLock&) = delete;
    SideFileLock& operator=(const SideFileLock&) = delete;

    bool held() const { return held_; }
    // Try only: another thread or process holds it.
    bool busy() const { return busy_; }

    static std::filesystem::path lockFileFor(const std::filesystem::path& file);

  private:
    std::filesystem::path lockFile_;
    bool held_ = false;
    bool busy_ = false;
};

}  // namespace vorn
