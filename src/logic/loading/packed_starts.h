#pragma once
// The start of every line of a file in a byte a line or less for short lines: a file of a
// billion lines must not need gigabytes before anything is shown. Lines come in blocks;
// each block holds its first start whole and the gaps from each line to the next packed
// at the width their spread needs, the few gaps too wide for it kept whole after them.
// A line's start is found by unpacking its block into a small cache of the calling
// thread, so a walk over the lines costs about what it did over a plain table and a
// jump costs one block.

#include <cstddef>
#include <cstdint>

namespace vorn {

class PackedStarts {
  public:
    static constexpr std::size_t kBlock = 128;  // lines a block

    PackedStarts();
    ~PackedStarts();
    PackedStarts(PackedStarts&& o) noexcept;  // no copies: the index may be gigabytes
    PackedStarts& operator=(PackedStarts&& o) noexcept;

    // The next start, no smaller than the last. False: no memory for it (nothing
    // changes).
    bool push(std::uint64_t start) {
        pending_[pendingCount_++] = start;
        return pendingCount_ <= kBlock || sealOrTakeBack();
    }
    std::size_t size() const { return sealed_ * kBlock + pendingCount_; }
    bool empty() const { return size() == 0; }
    // Start i (< size()).
    std::uint64_t operator[](std::size_t i) const {
        const std::size_t b = i / kBlock;
        if (b < sealed_) {
            const Unpacked& s = tCache_[(b ^ id_) % kSlots];
            if (s.id == id_ && s.block == b) {
                return s.starts[i % kBlock];
            }
        }
        return at(i);
    }
    // Starts i and i + 1 (< size()), with one look for the block.
    void pair(std::size_t i, std::uint64_t& start, std::uint64_t& next) const {
        const std::size_t b = i / kBlock;
        const std::size_t k = i % kBlock;
        if (b < sealed_) {
            const Unpacked& s = tCache_[(b ^ id_) % kSlots];
            if (s.id == id_ && s.block == b) {
                start = s.starts[k];
                next = k + 1 < kBlock    ? s.starts[k + 1]
                       : b + 1 < sealed_ ? blocks_[b + 1].base
                                         : pending_[0];
                return;
            }
        }
        start = at(i);
        next = at(i + 1);
    }
    // The first i of [from, to) whose gap to the next start is above `gap`, or `to`
    // (to < size()). Blocks whose widths keep every gap within it are passed whole.
    std::size_t firstGapAbove(std::uint64_t gap, std::size_t from, std::size_t to) const;
    // The memory the index fills. Room grown for more is reserved, not touched: large
    // blocks come straight from the system, whose pages count once written.
    std::size_t bytesHeld() const;
    void clear();

  private:
    // Blocks unpacked lately on a thread. A few of them: a walk that takes turns over
    // two places (a line and the next, a block edge between them) must not unpack each
    // time.
    struct Unpacked {
        std::uint64_t id = 0;
        std::size_t block = 0;
        std::uint64_t starts[kBlock] = {};
    };
    static constexpr std::size_t kSlots = 4;
    static constinit thread_local Unpacked tCache_[kSlots];

    struct Block {
        std::uint64_t base = 0;   // the start of its first line
        std::uint32_t word = 0;   // where its packed gaps begin in words_
        std::uint32_t shape = 0;  // the gaps' width (code) and the smallest gap
    };
    Block* blocks_ = nullptr;
    std::size_t blocksCapacity_ = 0;
    std::size_t sealed_ = 0;  // blocks packed
    std::uint64_t* words_ = nullptr;
    std::size_t wordsCapacity_ = 0;
    std::size_t used_ = 0;  // words of words_ in use
    // The starts not packed yet; the first is the base of the next block. A block is
    // packed once the start after its last line is known, so it holds all its gaps.
    std::uint64_t pending_[kBlock + 1] = {};
    std::size_t pendingCount_ = 0;
    std::uint64_t id_ = 0;  // names this index's packed blocks in the threads' caches

    std::uint64_t at(std::size_t i) const;
    bool seal();
    bool sealOrTakeBack();
    std::size_t blockWords(std::size_t b) const;
    const std::uint64_t* unpacked(std::size_t b) const;
    void unpack(std::size_t b, std::uint64_t* out) const;
    void release();
};

}  // namespace vorn
