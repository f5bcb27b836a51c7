#include "logic/common/side_file_lock.h"

#include <cerrno>
#include <map>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vorn {
namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
using Handle = HANDLE;

bool openLock(const fs::path& p, Handle& h) {
    // Full sharing lets others open the lock file too, so that they meet at LockFileEx and not at
    // a failed open.
    h = CreateFileW(p.c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    return h != INVALID_HANDLE_VALUE;
}

// false with busy set: someone else holds it (Try only).
bool lockHandle(Handle h, bool wait, bool& busy) {
    OVERLAPPED ov{};
    const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
    // The lock covers one byte at offset 0. Windows allows a range past the end, so the file can
    // stay empty.
    if (LockFileEx(h, flags, 0, 1, 0, &ov)) {
        return true;
    }
    busy = GetLastError() == ERROR_LOCK_VIOLATION;
    return false;
}

void closeHandle(Handle h) {
    CloseHandle(h);
}

// Windows refuses to delete a file another process has open, so the lock file stays.
bool removedWhileWaiting(const fs::path&, Handle) {
    return false;
}

void closeLock(const fs::path&, Handle h) {
    OVERLAPPED ov{};
    UnlockFileEx(h, 0, 1, 0, &ov);
    CloseHandle(h);
}
#else
using Handle = int;

bool openLock(const fs::path& p, Handle& h) {
    // O_CLOEXEC matters here: a program started by exec would otherwise inherit the open file and
    // keep the lock after this process closes it.
    h = ::open(p.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (h < 0) {
        // A lock file someone left read-only still locks.
        h = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    }
    return h >= 0;
}

// flock, not fcntl: its locks belong to the open file, so two threads of one process
// exclude each other, and they are gone the moment the process dies.
bool lockHandle(Handle h, bool wait, bool& busy) {
    int r;
    do {
        // A signal can interrupt the wait; that is no refusal, so the call is repeated.
        r = ::flock(h, LOCK_EX | (wait ? 0 : LOCK_NB));
    } while (r != 0 && errno == EINTR);
    if (r == 0) {
        return true;
    }
    busy = errno == EWOULDBLOCK;
    return false;
}

void closeHandle(Handle h) {
    ::close(h);
}

// The holder removes the lock file as it lets go, so none is left in the folder. A
// waiter that got the lock of a file removed meanwhile holds nothing anyone else
// sees: it must take the file now at that name instead.
bool removedWhileWaiting(const fs::path& p, Handle h) {
    struct stat mine {};
    struct stat named {};
    if (::fstat(h, &mine) != 0) {
        return false;
    }
    if (::stat(p.c_str(), &named) != 0) {
        return errno == ENOENT;
    }
    return mine.st_dev != named.st_dev || mine.st_ino != named.st_ino;
}

// Removed before it is unlocked: whoever waits on it then sees it is gone. A folder
// that refuses the removal keeps the file, which still locks as before.
void closeLock(const fs::path& p, Handle h) {
    ::unlink(p.c_str());
    ::close(h);  // releases the lock
}
#endif

struct Held {
    Handle handle;
    int count;
};

// Keyed by the path as given, so nested locks on one file must spell it the same way.
std::map<fs::path, Held>& heldByThisThread() {
    static thread_local std::map<fs::path, Held> held;
    return held;
}

}  // namespace

fs::path SideFileLock::lockFileFor(const fs::path& file) {
    fs::path p = file;
    p += ".lock";
    return p;
}

SideFileLock::SideFileLock(const fs::path& file, Wait wait) : lockFile_(lockFileFor(file)) {
    auto& held = heldByThisThread();
    if (auto it = held.find(lockFile_); it != held.end()) {
        ++it->second.count;
        held_ = true;
        return;
    }
    for (;;) {
        Handle h;
        if (!openLock(lockFile_, h)) {
            return;
        }
        if (!lockHandle(h, wait == Wait::Block, busy_)) {
            closeHandle(h);
            return;
        }
        if (!removedWhileWaiting(lockFile_, h)) {
            held.emplace(lockFile_, Held{h, 1});
            held_ = true;
            return;
        }
        closeHandle(h);
    }
}

SideFileLock::~SideFileLock() {
    if (!held_) {
        return;
    }
    auto& held = heldByThisThread();
    const auto it = held.find(lockFile_);
    if (it == held.end() || --it->second.count > 0) {
        return;
    }
    closeLock(lockFile_, it->second.handle);
    held.erase(it);
}

}  // namespace vorn
