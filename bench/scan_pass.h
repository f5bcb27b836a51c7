#pragma once
// The limit of one pass over a file: lines counted with memchr over large pread blocks
// into one reused buffer, on T threads (each a stripe of the file). The scan program and
// the benchmarks' Scan rows share it, so each benchmark's rows stand beside it in one run.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include <benchmark/benchmark.h>

namespace vornbench {

inline std::uint64_t scanStripe(int fd, std::uint64_t from, std::uint64_t to) {
    constexpr std::size_t kBlock = std::size_t{1} << 20;
    std::vector<char> buf(kBlock);
    std::uint64_t lines = 0;
    for (std::uint64_t at = from; at < to;) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, to - at));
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

// The line feeds of the file, or nothing when it cannot be opened.
inline std::optional<std::uint64_t> scanFile(const char* path, unsigned threads) {
    const int fd = open(path, O_RDONLY);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) {
        if (fd >= 0) {
            close(fd);
        }
        return std::nullopt;
    }
    threads = std::max(1u, threads);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    std::atomic<std::uint64_t> lines{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        const std::uint64_t from = size * t / threads;
        const std::uint64_t to = size * (t + 1) / threads;
        pool.emplace_back([&, from, to] { lines += scanStripe(fd, from, to); });
    }
    for (std::thread& t : pool) {
        t.join();
    }
    close(fd);
    return lines.load();
}

// A benchmark row of the scan on range(0) threads: BENCHMARK(...)->Arg(1)->Arg(4).
inline void scanRow(benchmark::State& st, const char* path) {
    if (path == nullptr) {
        st.SkipWithError("set VORNCSV_BENCH_FILE to a large file");
        return;
    }
    const auto threads = static_cast<unsigned>(st.range(0));
    std::uint64_t lines = 0;
    for (auto _ : st) {
        const auto got = scanFile(path, threads);
        if (!got) {
            st.SkipWithError("the file could not be read");
            return;
        }
        lines = *got;
    }
    st.counters["lines"] = static_cast<double>(lines);
}

}  // namespace vornbench
