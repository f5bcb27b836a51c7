#include "logic/loading/packed_starts.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <type_traits>
#include <utility>

#include "logic/common/big_buffer.h"

namespace vorn {

namespace {

constexpr std::size_t K = PackedStarts::kBlock;

// A block's shape: the width code in the low bits, the smallest gap above them. A
// smallest gap too large for its bits is stored smaller: the gaps then take more width.
constexpr std::uint32_t kWidthBits = 3;
constexpr std::uint64_t kMinLimit = (std::uint64_t{1} << (32 - kWidthBits)) - 1;
constexpr unsigned widthOf(std::uint32_t code) {
    return code == 0 ? 0 : 1u << (code - 1);  // 0, 1, 2, 4, ... 64 bits
}
// Words of packed gaps at a width (without the wide gaps kept after them).
constexpr std::size_t packedWords(unsigned width) {
    return K * width / 64;
}
// A field of all ones says: the gap is kept whole after the packed ones.
constexpr std::uint64_t escapeOf(unsigned width) {
    return width == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
}

std::uint64_t nextId() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

template <unsigned W>
void unpackAt(std::uint64_t base, std::uint64_t least, const std::uint64_t* p, bool anyWide,
              std::uint64_t* out) {
    std::uint64_t gaps[K];
    if constexpr (W == 0) {
        std::fill_n(gaps, K, 0);
    } else if constexpr (W == 64) {
        std::copy_n(p, K, gaps);
    } else {
        // The fields first, then the few kept whole: a loop the compiler can unroll.
        constexpr std::size_t perWord = 64 / W;
        for (std::size_t w = 0; w < packedWords(W); ++w) {
            const std::uint64_t bits = p[w];
            for (std::size_t f = 0; f < perWord; ++f) {
                gaps[w * perWord + f] = (bits >> (f * W)) & escapeOf(W);
            }
        }
        if (anyWide) {
            const std::uint64_t* wide = p + packedWords(W);
            for (std::size_t k = 0; k + 1 < K; ++k) {
                if (gaps[k] == escapeOf(W)) {
                    gaps[k] = *wide++;
                }
            }
        }
    }
    std::uint64_t at = base;
    out[0] = at;
    for (std::size_t k = 1; k < K; ++k) {
        at += least + gaps[k - 1];
        out[k] = at;
    }
}

template <unsigned W>
void packAt(const std::uint64_t* v, std::uint64_t* p) {
    if constexpr (W > 0) {  // equal gaps (width 0): the smallest says it all
        std::uint64_t* wide = p + packedWords(W);
        constexpr std::size_t perWord = 64 / W;
        for (std::size_t w = 0; w < packedWords(W); ++w) {
            std::uint64_t bits = 0;
            for (std::size_t f = 0; f < perWord; ++f) {
                std::uint64_t x = v[w * perWord + f];
                if constexpr (W < 64) {
                    if (x >= escapeOf(W)) [[unlikely]] {
                        *wide++ = x;
                        x = escapeOf(W);
                    }
                    bits |= x << (f * W);
                } else {
                    bits = x;
                }
            }
            p[w] = bits;
        }
    }
}

// Calls f with the width as a constant, so that each width's loops are made for it.
template <class F, unsigned... W>
void atWidthOf(unsigned width, F& f, std::integer_sequence<unsigned, W...>) {
    (void)((width == W && (f(std::integral_constant<unsigned, W>{}), true)) || ...);
}
template <class F>
void atWidth(unsigned width, F f) {
    atWidthOf(width, f, std::integer_sequence<unsigned, 0, 1, 2, 4, 8, 16, 32, 64>{});
}

template <class T>
bool grow(T*& p, std::size_t& capacity, std::size_t need) {
    if (need <= capacity) {
        return true;
    }
    const std::size_t cap = std::max({need, capacity * 2, std::size_t{16}});
    void* q = bigmem::resize(p, capacity * sizeof(T), cap * sizeof(T));
    if (q == nullptr) {
        return false;
    }
    p = static_cast<T*>(q);
    capacity = cap;
    return true;
}

}  // namespace

constinit thread_local PackedStarts::Unpacked PackedStarts::tCache_[kSlots];

PackedStarts::PackedStarts() : id_(nextId()) {}

PackedStarts::~PackedStarts() {
    release();
}

PackedStarts::PackedStarts(PackedStarts&& o) noexcept : id_(nextId()) {
    *this = std::move(o);
}

PackedStarts& PackedStarts::operator=(PackedStarts&& o) noexcept {
    if (this != &o) {
        release();
        blocks_ = std::exchange(o.blocks_, nullptr);
        blocksCapacity_ = std::exchange(o.blocksCapacity_, 0);
        sealed_ = std::exchange(o.sealed_, 0);
        words_ = std::exchange(o.words_, nullptr);
        wordsCapacity_ = std::exchange(o.wordsCapacity_, 0);
        used_ = std::exchange(o.used_, 0);
        std::copy_n(o.pending_, o.pendingCount_, pending_);
        pendingCount_ = std::exchange(o.pendingCount_, 0);
        // The blocks keep their name; the emptied index is another one now.
        id_ = std::exchange(o.id_, nextId());
    }
    return *this;
}

void PackedStarts::release() {
    bigmem::release(blocks_, blocksCapacity_ * sizeof(Block));
    bigmem::release(words_, wordsCapacity_ * sizeof(std::uint64_t));
    blocks_ = nullptr;
    words_ = nullptr;
    blocksCapacity_ = wordsCapacity_ = sealed_ = used_ = pendingCount_ = 0;
}

void PackedStarts::clear() {
    release();
    id_ = nextId();
}

std::size_t PackedStarts::bytesHeld() const {
    return sizeof(*this) + sealed_ * sizeof(Block) + used_ * sizeof(std::uint64_t);
}

bool PackedStarts::sealOrTakeBack() {
    if (!seal()) {
        --pendingCount_;
        return false;
    }
    return true;
}

bool PackedStarts::seal() {
    if (!grow(blocks_, blocksCapacity_, sealed_ + 1)) {
        return false;
    }
    std::uint64_t gaps[K];
    std::uint64_t least = UINT64_MAX, most = 0;
    for (std::size_t k = 0; k < K; ++k) {
        gaps[k] = pending_[k + 1] - pending_[k];
        least = std::min(least, gaps[k]);
        most = std::max(most, gaps[k]);
    }
    least = std::min(least, kMinLimit);
    // The width that takes the fewest words, those kept whole counted in.
    std::uint32_t code = 0;
    std::size_t wide = 0;
    if (most != least) {
        // Gaps by the bits of (gap - least + 1), counted in four tables: counts of the
        // same table one after another wait for each other.
        std::uint8_t counts[4][66] = {};
        for (std::size_t k = 0; k < K; ++k) {
            gaps[k] -= least;
            ++counts[k % 4][std::bit_width(gaps[k] + 1)];
        }
        std::size_t byLength[66];
        for (std::size_t b = 0; b < 66; ++b) {
            byLength[b] = std::size_t{counts[0][b]} + counts[1][b] + counts[2][b] + counts[3][b];
        }
        // A gap of at least the escape is one with bit_width(gap + 1) above the width.
        std::size_t best = SIZE_MAX, within = 0;
        for (std::uint32_t c = 1, b = 0; c <= 7; ++c) {
            const unsigned w = widthOf(c);
            for (; b <= w; ++b) {
                within += byLength[b];
            }
            const std::size_t kept = w == 64 ? 0 : K - within;
            if (packedWords(w) + kept < best) {
                best = packedWords(w) + kept;
                code = c;
                wide = kept;
            }
        }
    }
    const unsigned width = widthOf(code);
    const std::size_t words = packedWords(width) + wide;
    if (used_ + words > UINT32_MAX || !grow(words_, wordsCapacity_, used_ + words)) {
        return false;
    }
    std::uint64_t* p = words_ + used_;
    atWidth(width, [&](auto w) { packAt<decltype(w)::value>(gaps, p); });
    blocks_[sealed_] = {pending_[0], static_cast<std::uint32_t>(used_),
                        static_cast<std::uint32_t>(least << kWidthBits | code)};
    used_ += words;
    ++sealed_;
    pending_[0] = pending_[K];
    pendingCount_ = 1;
    return true;
}

std::size_t PackedStarts::blockWords(std::size_t b) const {
    return (b + 1 < sealed_ ? blocks_[b + 1].word : used_) - blocks_[b].word;
}

void PackedStarts::unpack(std::size_t b, std::uint64_t* out) const {
    const Block& k = blocks_[b];
    const std::uint64_t least = k.shape >> kWidthBits;
    const std::uint64_t* p = words_ + k.word;
    const unsigned width = widthOf(k.shape & ((1u << kWidthBits) - 1));
    const bool wide = blockWords(b) > packedWords(width);
    atWidth(width, [&](auto w) { unpackAt<decltype(w)::value>(k.base, least, p, wide, out); });
}

const std::uint64_t* PackedStarts::unpacked(std::size_t b) const {
    Unpacked& slot = tCache_[(b ^ id_) % kSlots];
    if (slot.id != id_ || slot.block != b) {
        unpack(b, slot.starts);
        slot.id = id_;
        slot.block = b;
    }
    return slot.starts;
}

std::uint64_t PackedStarts::at(std::size_t i) const {
    const std::size_t b = i / K;
    const std::size_t k = i % K;
    if (b == sealed_) {
        return pending_[k];
    }
    return k == 0 ? blocks_[b].base : unpacked(b)[k];
}

std::size_t PackedStarts::firstGapAbove(std::uint64_t gap, std::size_t from, std::size_t to) const {
    std::size_t i = from;
    while (i < to) {
        const std::size_t b = i / K;
        if (b == sealed_) {
            for (; i < to; ++i) {
                if (pending_[i % K + 1] - pending_[i % K] > gap) {
                    return i;
                }
            }
            return to;
        }
        const std::size_t end = std::min(to, (b + 1) * K);
        // Without gaps kept whole, no gap of the block is above its smallest plus the
        // largest field short of the escape.
        const Block& k = blocks_[b];
        const unsigned width = widthOf(k.shape & ((1u << kWidthBits) - 1));
        const std::uint64_t least = k.shape >> kWidthBits;
        if (width < 64 && blockWords(b) == packedWords(width)) {
            const std::uint64_t most = width == 0 ? least : least + escapeOf(width) - 1;
            if (most <= gap) {
                i = end;
                continue;
            }
        }
        const std::uint64_t* s = unpacked(b);
        const std::uint64_t next = b + 1 < sealed_ ? blocks_[b + 1].base : pending_[0];
        for (; i < end; ++i) {
            const std::size_t j = i % K;
            if ((j + 1 < K ? s[j + 1] : next) - s[j] > gap) {
                return i;
            }
        }
    }
    return to;
}

}  // namespace vorn
