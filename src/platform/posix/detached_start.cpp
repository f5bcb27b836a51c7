#include "platform/posix/detached_start.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace vornplatform {

namespace {

// Between fork and exec only async-signal-safe calls are made: the viewer has threads.
[[noreturn]] void fail(int fd) {
    const int e = errno;
    (void)!write(fd, &e, sizeof e);
    _exit(127);
}

}  // namespace

int startDetached(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& folder) {
    // Everything the child needs is made before the fork.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);

    // The write end closes at a successful exec, so an empty read means the program runs.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        return errno;
    }
    const pid_t child = fork();
    if (child < 0) {
        const int e = errno;
        close(report[0]);
        close(report[1]);
        return e;
    }
    if (child == 0) {
        close(report[0]);
        setsid();
        const pid_t grandchild = fork();
        if (grandchild < 0) {
            fail(report[1]);
        }
        if (grandchild > 0) {
            _exit(0);
        }
        // What the viewer set for itself is not the program's.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        signal(SIGPIPE, SIG_DFL);
        if (!folder.empty() && chdir(folder.c_str()) != 0) {
            fail(report[1]);
        }
        execv(program.c_str(), argv.data());
        fail(report[1]);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got = 0;
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    return got > 0 ? (error != 0 ? error : EIO) : 0;
}

}  // namespace vornplatform
