// The file on display as it is opened: a pseudo-file that reports no size.

#include "logic/loading/shown_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {
namespace fs = std::filesystem;

// Runs `f` in a child process; its exit code, or -1 when it had not ended in time.
template <class F>
int exitCodeWithin(std::chrono::seconds limit, F f) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(f());
    }
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

// A size-0 file that waits for more (the kernel's messages) is read as far as it goes
// at once: opening it never waits. Reading takes the messages it reads.
TEST(ShownFileOfSizeZero, PseudoFileThatWaitsIsReadAsFarAsItGoes) {
    const fs::path kmsg = "/proc/kmsg";
    const int fd = ::open(kmsg.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        GTEST_SKIP() << "/proc/kmsg cannot be read here";
    }
    ::close(fd);
    const int code = exitCodeWithin(std::chrono::seconds(10), [&] {
        auto f = vorn::ShownFile::open(kmsg);
        return f ? 0 : 1;
    });
    EXPECT_EQ(code, 0) << (code == -1 ? "the open waited" : "the open failed");
}

}  // namespace
