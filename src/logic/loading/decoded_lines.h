#pragma once
// Decoded lines in one contiguous UTF-16 buffer and an offset array,
// so that millions of lines cost two allocations instead of one per line.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// Where a decoder writes: lines appended in pieces. `space(n)` returns room for at
// least n more units of the open line; `commit` takes what was written; `endLine` closes.
class TextSink {
  public:
    virtual char16_t* space(std::uint64_t n) = 0;
    virtual void commit(std::uint64_t n) = 0;
    virtual void endLine() = 0;

  protected:
    ~TextSink() = default;
};

// One line into a string.
class StringSink final : public TextSink {
  public:
    explicit StringSink(std::u16string& out) : out_(out) { out_.clear(); }
    char16_t* space(std::uint64_t n) override {
        if (out_.size() - used_ < n) {
            out_.resize(static_cast<std::size_t>(used_ + std::max<std::uint64_t>(n, used_ / 2)));
        }
        return out_.data() + used_;
    }
    void commit(std::uint64_t n) override { used_ += n; }
    void endLine() override { out_.resize(static_cast<std::size_t>(used_)); }

  private:
    std::u16string& out_;
    std::uint64_t used_ = 0;
};

class DecodedLines final : public TextSink {
  public:
    DecodedLines() = default;
    ~DecodedLines();
    DecodedLines(DecodedLines&& o) noexcept;
    DecodedLines& operator=(DecodedLines&& o) noexcept;
    DecodedLines(const DecodedLines&) = delete;
    DecodedLines& operator=(const DecodedLines&) = delete;

    std::size_t size() const { return starts_.size() - 1; }
    bool empty() const { return size() == 0; }
    std::u16string_view line(std::size_t i) const {
        return {units_ + starts_[i], static_cast<std::size_t>(starts_[i + 1] - starts_[i])};
    }
    std::uint64_t totalUnits() const { return starts_.back(); }

    void clear();
    // Empties the lines but keeps the buffer, for decoding one line after another.
    void reset() {
        used_ = 0;
        starts_.assign(1, 0);
    }
    // Capacity is only a hint; untouched capacity costs address space, not memory.
    void reserve(std::uint64_t units, std::size_t lines);
    void append(std::u16string_view text);

    char16_t* space(std::uint64_t n) override;
    void commit(std::uint64_t n) override { used_ += n; }
    void endLine() override { starts_.push_back(used_); }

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
