#pragma once
// Raw memory for whole files and their decoded text. Large blocks come straight
// from the system with huge pages where the system offers them: a 100 MB file
// otherwise costs tens of thousands of page faults, a large share of a load.

#include <cstddef>

namespace vorn::bigmem {

// nullptr on failure. The memory is not zero-filled.
void* allocate(std::size_t bytes);
// Keeps the first min(oldBytes, newBytes) bytes; nullptr on failure (the old block stays).
void* resize(void* p, std::size_t oldBytes, std::size_t newBytes);
void release(void* p, std::size_t bytes);
// Asks for huge pages in a block of `bytes` at `p` from elsewhere (a large string's
// reserve) before anything touches it: the whole huge pages inside it.
void preferHugePages(void* p, std::size_t bytes);

}  // namespace vorn::bigmem
