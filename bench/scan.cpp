// The limit of one pass over a file, for the benchmarks to stand beside: lines counted
// with memchr over large pread blocks into one reused buffer, on T threads (each a
// stripe of the file).
//
//     scan FILE [THREADS]
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;

std::uint64_t countLines(int fd, std::uint64_t from, std::uint64_t to) {
    std::vector<char> buf(kBlock);
    std::uint64_t lines = 0;
    for (std::uint64_t at = from; at < to;) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, to - at));
        const ssize_t got = pread(fd, buf.data(), want, static_cast<off_t>(at));
        if (got <= 0) {
            break;
        }
        const char* p = buf.data();
        const char* end = p + got;
        while ((p = static_cast<const char*>(
                    std::memchr(p, '\n', static_cast<std::size_t>(end - p))))) {
            ++lines;
            ++p;
        }
        at += static_cast<std::uint64_t>(got);
    }
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: scan FILE [THREADS]\n");
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    const unsigned threads = argc > 2 ? static_cast<unsigned>(std::max(1, std::atoi(argv[2]))) : 1;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    std::atomic<std::uint64_t> lines{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        const std::uint64_t from = size * t / threads;
        const std::uint64_t to = size * (t + 1) / threads;
        pool.emplace_back([&, from, to] { lines += countLines(fd, from, to); });
    }
    for (std::thread& t : pool) {
        t.join();
    }
    std::printf("%llu\n", static_cast<unsigned long long>(lines.load()));
    return 0;
}
