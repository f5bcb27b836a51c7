/*
 * Keeps decoded lines end to end in one block of UTF-16 units, with starts_ holding where each
 * begins and, last, where the next would. A decoder asks space() for room, writes there, commits
 * the units written and closes the line with endLine(). Growth may move the block, so pointers
 * from space() and views from line() must not be kept across it.
 */
#include "logic/loading/decoded_lines.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "logic/common/big_buffer.h"

namespace vorn {

DecodedLines::~DecodedLines() {
    bigmem::release(units_, capacity_ * sizeof(char16_t));
}

// The source gets starts_ back as {0}, not empty: size() subtracts one and would wrap.
DecodedLines::DecodedLines(DecodedLines&& o) noexcept
    : units_(std::exchange(o.units_, nullptr)),
      capacity_(std::exchange(o.capacity_, 0)),
      used_(std::exchange(o.used_, 0)),
      starts_(std::exchange(o.starts_, std::vector<std::uint64_t>{0})) {}

DecodedLines& DecodedLines::operator=(DecodedLines&& o) noexcept {
    if (this != &o) {
        bigmem::release(units_, capacity_ * sizeof(char16_t));
        units_ = std::exchange(o.units_, nullptr);
        capacity_ = std::exchange(o.capacity_, 0);
        used_ = std::exchange(o.used_, 0);
        starts_ = std::exchange(o.starts_, std::vector<std::uint64_t>{0});
    }
    return *this;
}

void DecodedLines::clear() {
    bigmem::release(units_, capacity_ * sizeof(char16_t));
    units_ = nullptr;
    capacity_ = 0;
    used_ = 0;
    starts_.assign(1, 0);
    starts_.shrink_to_fit();
}

void DecodedLines::reserve(std::uint64_t units, std::size_t lines) {
    if (units > capacity_) {
        grow(units - used_);
    }
    starts_.reserve(lines + 1);
}

// Grows by half, or to what is needed if that is more. With 256 units all used, a need of 10 gives
// 384 and a need of 300 gives 556.
void DecodedLines::grow(std::uint64_t need) {
    std::uint64_t cap = std::max<std::uint64_t>(capacity_ + capacity_ / 2, used_ + need);
    cap = std::max<std::uint64_t>(cap, 256);
    // Checked before multiplying, so that the size in bytes cannot wrap.
    if (cap > SIZE_MAX / sizeof(char16_t)) {
        throw std::bad_alloc();
    }
    void* p = bigmem::resize(units_, capacity_ * sizeof(char16_t), cap * sizeof(char16_t));
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    units_ = static_cast<char16_t*>(p);
    capacity_ = cap;
}

char16_t* DecodedLines::space(std::uint64_t n) {
    if (capacity_ - used_ < n) {
        grow(n);
    }
    return units_ + used_;
}

void DecodedLines::append(std::u16string_view text) {
    char16_t* dst = space(text.size());
    if (!text.empty()) {
        std::memcpy(dst, text.data(), text.size() * sizeof(char16_t));
    }
    commit(text.size());
    endLine();
}

// When resize() returns null, units_ and capacity_ stay as they were: failing to shrink is no
// error.
void DecodedLines::shrink() {
    if (used_ < capacity_) {
        if (used_ == 0) {
            bigmem::release(units_, capacity_ * sizeof(char16_t));
            units_ = nullptr;
            capacity_ = 0;
        } else if (void* p = bigmem::resize(units_, capacity_ * sizeof(char16_t),
                                            used_ * sizeof(char16_t))) {
            units_ = static_cast<char16_t*>(p);
            capacity_ = used_;
        }
    }
    starts_.shrink_to_fit();
}

}  // namespace vorn
