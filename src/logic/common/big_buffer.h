#pragma once
// Raw memory for whole files, their decoded text and the tables that grow with them
// (the line index, the sort keys). Large blocks come straight from the system with huge
// pages where the system offers them: a 100 MB file otherwise costs tens of thousands of
// page faults, a large share of a load.

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace vorn::bigmem {

// nullptr on failure. The memory is not zero-filled.
void* allocate(std::size_t bytes);
// Keeps the first min(oldBytes, newBytes) bytes; nullptr on failure (the old block stays).
void* resize(void* p, std::size_t oldBytes, std::size_t newBytes);
void release(void* p, std::size_t bytes);
// Asks for huge pages in a block of `bytes` at `p` from elsewhere (a large string's
// reserve) before anything touches it: the whole huge pages inside it.
void preferHugePages(void* p, std::size_t bytes);

// An allocator for containers that grow with the file (a key per line): large blocks
// through allocate() above, on huge pages where the system offers them.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (void* p = bigmem::allocate(n * sizeof(T))) {
            return static_cast<T*>(p);
        }
        throw std::bad_alloc();
    }
    void deallocate(T* p, std::size_t n) noexcept { bigmem::release(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const Allocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace vorn::bigmem

namespace vorn {

template <class T>
using BigVector = std::vector<T, bigmem::Allocator<T>>;

// The block a pass over a file reads into, lent from the few the process keeps: a pass
// reads into memory an earlier one already faulted in, not into a fresh mapping whose
// every page the kernel first finds and zeroes on the copy's way. Any thread.
class ReadBlock {
  public:
    ReadBlock() = default;
    ~ReadBlock();  // back to the ones kept
    ReadBlock(const ReadBlock&) = delete;
    ReadBlock& operator=(const ReadBlock&) = delete;

    // Room for `bytes`, holding anything (what an earlier pass left). Throws std::bad_alloc.
    void resize(std::size_t bytes);
    std::uint8_t* data() { return data_; }
    std::size_t size() const { return size_; }
    // Back to the ones kept before the end of the pass; resize() takes one again.
    void giveBack();

  private:
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace vorn
