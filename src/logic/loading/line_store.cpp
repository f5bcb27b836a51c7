#include "loading/line_store.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vorn {

void LineStore::clear() {
    units_.reset();
    capacity_ = 0;
    used_ = 0;
    starts_.assign(1, 0);
}

void LineStore::reserve(std::uint64_t units, std::size_t lines) {
    if (units > capacity_) {
        grow(units - used_);
    }
    starts_.reserve(lines + 1);
}

void LineStore::grow(std::uint64_t need) {
    std::uint64_t cap = std::max<std::uint64_t>(capacity_ + capacity_ / 2, used_ + need);
    cap = std::max<std::uint64_t>(cap, 256);
    // realloc of a large block moves pages instead of copying them.
    void* p = std::realloc(units_.get(), cap * sizeof(char16_t));
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    (void)units_.release();
    units_.reset(static_cast<char16_t*>(p));
    capacity_ = cap;
}

char16_t* LineStore::space(std::uint64_t n) {
    if (capacity_ - used_ < n) {
        grow(n);
    }
    return units_.get() + used_;
}

void LineStore::append(std::u16string_view text) {
    char16_t* dst = space(text.size());
    if (!text.empty()) {
        std::memcpy(dst, text.data(), text.size() * sizeof(char16_t));
    }
    commit(text.size());
    endLine();
}

void LineStore::shrink() {
    if (used_ == capacity_ || used_ == 0) {
        if (used_ == 0) {
            units_.reset();
            capacity_ = 0;
        }
        starts_.shrink_to_fit();
        return;
    }
    void* p = std::realloc(units_.get(), used_ * sizeof(char16_t));
    if (p != nullptr) {
        (void)units_.release();
        units_.reset(static_cast<char16_t*>(p));
        capacity_ = used_;
    }
    starts_.shrink_to_fit();
}

}  // namespace vorn
