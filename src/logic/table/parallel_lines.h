#pragma once
// A pass over many lines split among the cores: each part of a range of lines on a
// thread of its own, the caller waiting for all. Parts must touch nothing another part
// writes; each keeps its own reader of the file's bytes.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace vorn {

// The threads a pass uses: the machine's, at most 8.
inline unsigned passThreads() {
    return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

// job(part, from, to) for `parts` consecutive parts of [from, to), the first on the
// calling thread.
template <class Job>
void inParts(std::size_t from, std::size_t to, unsigned parts, const Job& job) {
    parts = std::max(1u, parts);
    const std::size_t each = (to - from + parts - 1) / parts;
    std::vector<std::thread> others;
    for (unsigned k = 1; k < parts; ++k) {
        const std::size_t b = std::min(to, from + k * each), e = std::min(to, b + each);
        if (b < e) {
            others.emplace_back([&job, k, b, e] { job(k, b, e); });
        }
    }
    job(0u, from, std::min(to, from + each));
    for (std::thread& t : others) {
        t.join();
    }
}

// job(thread, from, to) for chunks of `chunk` of [from, to), each taken by the first of
// `threads` threads (the first the caller's) to be free: a thread slowed down by a busy
// core holds up no others.
template <class Job>
void inChunks(std::size_t from, std::size_t to, unsigned threads, std::size_t chunk,
              const Job& job) {
    if (from >= to) {
        return;
    }
    chunk = std::max<std::size_t>(chunk, 1);
    const std::size_t chunks = (to - from + chunk - 1) / chunk;
    threads = static_cast<unsigned>(std::clamp<std::size_t>(threads, 1, chunks));
    std::atomic<std::size_t> next{from};
    auto work = [&](unsigned t) {
        for (std::size_t b; (b = next.fetch_add(chunk)) < to;) {
            job(t, b, std::min(to, b + chunk));
        }
    };
    std::vector<std::thread> others;
    for (unsigned t = 1; t < threads; ++t) {
        others.emplace_back(work, t);
    }
    work(0);
    for (std::thread& t : others) {
        t.join();
    }
}

}  // namespace vorn
