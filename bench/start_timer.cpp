// One start, timed: runs COMMAND with VORNCSV_EXIT_AFTER_FIRST_FRAME set and prints the
// milliseconds from just before the exec to the first frame the program reports.
//
//     start_timer COMMAND [ARGS...]
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

// Spawns the command with its standard output on a pipe, reads that pipe to its end, reaps the
// child, then subtracts the start time taken here from the nanosecond count the child printed.
extern char** environ;

namespace {

// The monotonic clock is common to all processes on the system, so the child's reading and this
// one can be subtracted if both use it.
long long nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: start_timer COMMAND [ARGS...]\n", stderr);
        return 2;
    }
    setenv("VORNCSV_EXIT_AFTER_FIRST_FRAME", "1", 1);
    int out[2];
    if (pipe(out) != 0) {
        std::perror("pipe");
        return 1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const long long start = nowNs();
    // Does not search PATH, so argv[1] must be a path; failure comes back as the return value, not
    // in errno.
    const int err = posix_spawn(&pid, argv[1], &actions, nullptr, argv + 1, environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held the write end, the read loop below would never see end of file.
    close(out[1]);
    if (err != 0) {
        std::fprintf(stderr, "start_timer: %s: %s\n", argv[1], std::strerror(err));
        return 1;
    }
    std::string text;
    char buf[256];
    for (ssize_t got; (got = read(out[0], buf, sizeof buf)) > 0;) {
        text.append(buf, static_cast<std::size_t>(got));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const auto at = text.find("first-frame ");
    if (at == std::string::npos) {
        std::fprintf(stderr, "start_timer: %s reported no first frame\n", argv[1]);
        return 1;
    }
    // 12 is the length of "first-frame "; a difference of 183400000 ns prints as 183.4.
    const long long frame = std::atoll(text.c_str() + at + 12);
    std::printf("%.1f\n", static_cast<double>(frame - start) / 1e6);
    return 0;
}
