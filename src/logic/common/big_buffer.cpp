/*
 * Supplies raw memory and keeps a few used read blocks for reuse. On Linux a block of 4 MiB or
 * more is a mapping and a smaller one comes from malloc; nothing in the block records which, so
 * the size passed to resize or release must be the size it was allocated with. ReadBlock builds on
 * this: its resize looks in a mutex-guarded list shared by the process before allocating, and
 * giveBack, also run by the destructor, puts the block there or releases it.
 */
#include "logic/common/big_buffer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vorn::bigmem {

#if defined(__linux__)
namespace {

constexpr std::size_t kMapped = std::size_t{4} << 20;  // smaller blocks use malloc

void* mapAnonymous(std::size_t bytes) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
        return nullptr;
    }
    // Only a hint: when the kernel refuses it, the mapping still works with ordinary pages.
    madvise(p, bytes, MADV_HUGEPAGE);
    return p;
}

}  // namespace

void* allocate(std::size_t bytes) {
    if (bytes < kMapped) {
        // malloc(0) may return nullptr, which callers would read as failure.
        return std::malloc(bytes == 0 ? 1 : bytes);
    }
    return mapAnonymous(bytes);
}

void* resize(void* p, std::size_t oldBytes, std::size_t newBytes) {
    if (p == nullptr) {
        return allocate(newBytes);
    }
    const bool oldMapped = oldBytes >= kMapped;
    const bool newMapped = newBytes >= kMapped;
    if (!oldMapped && !newMapped) {
        return std::realloc(p, newBytes == 0 ? 1 : newBytes);
    }
    if (oldMapped && newMapped) {
        void* q = mremap(p, oldBytes, newBytes, MREMAP_MAYMOVE);
        if (q == MAP_FAILED) {
            return nullptr;
        }
        if (newBytes > oldBytes) {
            madvise(q, newBytes, MADV_HUGEPAGE);
        }
        return q;
    }
    // Crossing the threshold: copy once.
    void* q = allocate(newBytes);
    if (q == nullptr) {
        return nullptr;
    }
    const std::size_t keep = oldBytes < newBytes ? oldBytes : newBytes;
    // Growing 3 MiB to 6 MiB lands here: the 3 MiB are copied into a new mapping, then the malloc
    // block is freed. The release comes last, so a failed allocation leaves the old block whole.
    std::memcpy(q, p, keep);
    release(p, oldBytes);
    return q;
}

void release(void* p, std::size_t bytes) {
    if (p == nullptr) {
        return;
    }
    if (bytes < kMapped) {
        std::free(p);
    } else {
        munmap(p, bytes);
    }
}

void preferHugePages(void* p, std::size_t bytes) {
    constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    // Rounds the start up and the end down to 2 MiB: 6 MiB at address 3 MiB runs to 9 MiB, so 4 to
    // 8 MiB is advised.
    const std::uintptr_t from = (at + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t to = (at + bytes) & ~(kHuge - 1);
    if (bytes >= kMapped && to > from) {
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    }
}

#else

void* allocate(std::size_t bytes) {
    return std::malloc(bytes == 0 ? 1 : bytes);
}
void* resize(void* p, std::size_t, std::size_t newBytes) {
    return std::realloc(p, newBytes == 0 ? 1 : newBytes);
}
void release(void* p, std::size_t) {
    std::free(p);
}
void preferHugePages(void*, std::size_t) {}

#endif

}  // namespace vorn::bigmem

namespace vorn {

namespace {

// Blocks given back, for the next pass: as many as passes run at once, within bounds.
// Small ones are not worth keeping, and one larger than a pass asks for is a leftover
// of something else.
struct KeptBlocks {
    static constexpr std::size_t kMost = 16;
    static constexpr std::size_t kSmallest = std::size_t{1} << 20;
    static constexpr std::size_t kLargest = std::size_t{64} << 20;
    struct Block {
        std::uint8_t* data;
        std::size_t capacity;
    };
    std::mutex lock;
    std::vector<Block> blocks;
};

KeptBlocks& kept() {
    // Never destroyed: a pass on a thread may end after main has returned.
    static auto* k = new KeptBlocks;
    return *k;
}

// Takes ownership of data: it is listed if its capacity is 1 to 64 MiB and fewer than 16 are kept,
// else released, after the lock is dropped.
void keep(std::uint8_t* data, std::size_t capacity) {
    if (data == nullptr) {
        return;
    }
    KeptBlocks& k = kept();
    if (capacity >= KeptBlocks::kSmallest && capacity <= KeptBlocks::kLargest) {
        const std::lock_guard hold(k.lock);
        if (k.blocks.size() < KeptBlocks::kMost) {
            k.blocks.push_back({data, capacity});
            return;
        }
    }
    bigmem::release(data, capacity);
}

}  // namespace

ReadBlock::~ReadBlock() {
    giveBack();
}

void ReadBlock::giveBack() {
    // Nulling the members makes a second call, such as the destructor's, harmless.
    keep(std::exchange(data_, nullptr), std::exchange(capacity_, 0));
    size_ = 0;
}

void ReadBlock::resize(std::size_t bytes) {
    if (bytes <= capacity_) {
        size_ = bytes;
        return;
    }
    // The old block is too small, so its contents are dropped, not copied.
    giveBack();
    KeptBlocks& k = kept();
    {
        // The smallest kept block that is large enough; of equals the one given back
        // last, whose pages are the likeliest still in the cache.
        const std::lock_guard hold(k.lock);
        auto best = k.blocks.rend();
        for (auto it = k.blocks.rbegin(); it != k.blocks.rend(); ++it) {
            if (it->capacity >= bytes &&
                (best == k.blocks.rend() || it->capacity < best->capacity)) {
                best = it;
            }
        }
        if (best != k.blocks.rend()) {
            data_ = best->data;
            capacity_ = best->capacity;
            // A reverse iterator's base() points one past its element, so the next one's base() is
            // the element itself.
            k.blocks.erase(std::next(best).base());
        }
    }
    if (data_ == nullptr) {
        data_ = static_cast<std::uint8_t*>(bigmem::allocate(bytes));
        if (data_ == nullptr) {
            // giveBack has already emptied the members, so the object holds nothing after the
            // throw.
            throw std::bad_alloc();
        }
        capacity_ = bytes;
    }
    size_ = bytes;
}

}  // namespace vorn
