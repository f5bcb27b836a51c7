#include "app/HugePages.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vornui {

void bigBlocksOnHugePages() {}

}  // namespace vornui

// AddressSanitizer pairs every delete with its own new: a replaced new would be a mismatch.
#if defined(__SANITIZE_ADDRESS__)
#define VORNCSV_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORNCSV_SANITIZED 1
#endif
#endif

#if defined(__linux__) && !defined(VORNCSV_SANITIZED)
namespace {

constexpr std::size_t kBig = std::size_t{4} << 20;
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

void* allocate(std::size_t n) noexcept {
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p != nullptr && n >= kBig) {
        // The C library maps such a block on its own: the whole huge pages inside it
        // are asked for before anything touches them.
        const auto at = reinterpret_cast<std::uintptr_t>(p);
        const std::uintptr_t from = (at + kHugePage - 1) & ~(kHugePage - 1);
        const std::uintptr_t to = (at + n) & ~(kHugePage - 1);
        if (to > from) {
            madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
        }
    }
    return p;
}

void* allocateOrThrow(std::size_t n) {
    for (;;) {
        if (void* p = allocate(n)) {
            return p;
        }
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) {
            throw std::bad_alloc();
        }
        handler();
    }
}

}  // namespace

void* operator new(std::size_t n) {
    return allocateOrThrow(n);
}
void* operator new[](std::size_t n) {
    return allocateOrThrow(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return allocate(n);
}
#endif
