#pragma once
// The decoded lines of a file: one contiguous UTF-16 buffer and an offset array,
// so that millions of lines cost two allocations instead of one per line.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vorn {

class LineStore {
  public:
    LineStore() = default;
    ~LineStore();
    LineStore(LineStore&& o) noexcept;
    LineStore& operator=(LineStore&& o) noexcept;
    LineStore(const LineStore&) = delete;
    LineStore& operator=(const LineStore&) = delete;

    std::size_t size() const { return starts_.size() - 1; }
    bool empty() const { return size() == 0; }
    std::u16string_view line(std::size_t i) const {
        return {units_ + starts_[i], static_cast<std::size_t>(starts_[i + 1] - starts_[i])};
    }
    std::uint64_t totalUnits() const { return starts_.back(); }

    void clear();
    // Capacity is only a hint; untouched capacity costs address space, not memory.
    void reserve(std::uint64_t units, std::size_t lines);
    void append(std::u16string_view text);

    // Appending one line in pieces: open, write into `space`, close.
    // `space(n)` returns room for at least n more units of the open line.
    char16_t* space(std::uint64_t n);
    void commit(std::uint64_t n) { used_ += n; }
    void endLine() { starts_.push_back(used_); }

    // Gives back unused capacity (after a load).
    void shrink();

  private:
    char16_t* units_ = nullptr;
    std::uint64_t capacity_ = 0;
    std::uint64_t used_ = 0;
    std::vector<std::uint64_t> starts_{0};

    void grow(std::uint64_t need);
};

}  // namespace vorn
