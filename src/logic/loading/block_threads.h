#pragma once
// A pass over a file in blocks on several threads: each block is read and looked
// through on a worker, and what the workers found is taken in file order on the
// calling thread, which alone builds the results.

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "logic/common/big_buffer.h"
#include "logic/loading/shown_file.h"

namespace vorn {

// Where the blocks of a pass end: the first after `first` bytes, the others every
// `block` bytes; how many threads read them.
struct BlockSplit {
    unsigned threads = 1;
    std::uint64_t first = 1;
    std::uint64_t block = 1;
};

// Visits [begin, file.size()) in the blocks of `split`: work(w, w0, n, from, to, part)
// on a worker, where w holds the bytes [w0, w0 + n) that cover [from, to) plus one byte
// before and three after as far as the file goes; then take(part, from, to) on the
// calling thread, block after block in file order. A take that returns false ends the
// pass. Returns false when a block could not be read whole (the file shrank). Work
// must not throw.
template <class Part, class Work, class Take>
bool forBlocksOnThreads(const ShownFile& file, std::uint64_t begin, const BlockSplit& split,
                        Work&& work, Take&& take) {
    const std::uint64_t s = file.size();
    if (begin >= s) {
        return true;
    }
    const std::uint64_t first = std::max<std::uint64_t>(split.first, 1);
    const std::uint64_t block = std::max<std::uint64_t>(split.block, 1);
    const std::uint64_t rest = s - begin > first ? s - begin - first : 0;
    const std::uint64_t count = 1 + (rest + block - 1) / block;
    auto edge = [&](std::uint64_t i) {
        return i == 0 ? begin : std::min(s, begin + first + (i - 1) * block);
    };
    const unsigned threads = std::max(1u, split.threads);
    // Blocks read ahead of the one taken next, at most: their parts wait in memory.
    const std::uint64_t ahead = 2 * std::uint64_t{threads};
    struct Slot {
        Part part{};
        bool ready = false;
        bool read = false;
    };
    std::vector<Slot> slots(static_cast<std::size_t>(ahead));
    std::mutex lock;
    std::condition_variable moved;  // a block was handed out, finished or taken
    std::uint64_t next = 0;
    std::uint64_t taken = 0;
    bool stop = false;

    std::vector<ReadBlock> buffers(threads);
    const std::uint64_t bufferSize = std::min(s - begin, std::max(first, block)) + 4;
    for (ReadBlock& b : buffers) {
        b.resize(static_cast<std::size_t>(bufferSize));  // throws std::bad_alloc
    }
    auto runOne = [&](ReadBlock& buffer, std::uint64_t i, Part& part) {
        const std::uint64_t from = edge(i);
        const std::uint64_t to = edge(i + 1);
        const std::uint64_t w0 = from == 0 ? 0 : from - 1;
        const std::uint64_t want = std::min(s, to + 3) - w0;
        if (file.readDirect(w0, want, buffer.data()) != want) {
            return false;
        }
        work(buffer.data(), w0, static_cast<std::size_t>(want), from, to, part);
        return true;
    };
    auto worker = [&](ReadBlock& buffer) {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            moved.wait(hold, [&] { return stop || next >= count || next < taken + ahead; });
            if (stop || next >= count) {
                return;
            }
            const std::uint64_t i = next++;
            hold.unlock();
            Part part{};
            const bool read = runOne(buffer, i, part);
            hold.lock();
            Slot& slot = slots[static_cast<std::size_t>(i % ahead)];
            slot.part = std::move(part);
            slot.read = read;
            slot.ready = true;
            moved.notify_all();
        }
    };
    std::vector<std::thread> pool;
    try {
        for (unsigned t = 0; t < threads; ++t) {
            pool.emplace_back(worker, std::ref(buffers[t]));
        }
    } catch (const std::system_error&) {
        // As many as the system gave; with none, the blocks are read here.
    }

    bool whole = true;
    for (std::uint64_t i = 0; i < count; ++i) {
        Part part{};
        bool read = false;
        if (pool.empty()) {
            read = runOne(buffers[0], i, part);
        } else {
            std::unique_lock<std::mutex> hold(lock);
            Slot& slot = slots[static_cast<std::size_t>(i % ahead)];
            moved.wait(hold, [&] { return slot.ready; });
            part = std::move(slot.part);
            slot.part = Part{};
            read = slot.read;
            slot.ready = false;
            ++taken;
            moved.notify_all();
        }
        if (!read) {
            whole = false;
            break;
        }
        if (!take(part, edge(i), edge(i + 1))) {
            break;
        }
    }
    {
        const std::lock_guard<std::mutex> hold(lock);
        stop = true;
    }
    moved.notify_all();
    for (std::thread& t : pool) {
        t.join();
    }
    return whole;
}

}  // namespace vorn
