#include "logic/common/big_buffer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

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
    madvise(p, bytes, MADV_HUGEPAGE);
    return p;
}

}  // namespace

void* allocate(std::size_t bytes) {
    if (bytes < kMapped) {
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
