#pragma once
// Cuts a file's bytes into lines at the separators of its line ending.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "logic/loading/text_codes.h"

namespace vorn {

// Bytes skipped at the start: the byte-order mark of the code, also when the code
// was forced on a file without one.
inline std::size_t startOffsetFor(CharCode charCode) {
    if (charCode == CharCode::Utf8Bom)
        return 3;
    if (hasUtf16Mark(charCode))
        return 2;
    return 0;
}

// The length of a line's text: it ends at its first zero byte, or zero unit in UTF-16.
inline std::size_t textLength(const std::uint8_t* p, std::size_t n, bool wide) {
    if (n == 0) {
        return 0;  // p may be null: memchr must not see it
    }
    if (!wide) {
        const void* z = std::memchr(p, 0, n);
        return z ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(z) - p) : n;
    }
    for (std::size_t k = 0; k + 1 < n; k += 2) {
        if (p[k] == 0 && p[k + 1] == 0) {
            return k;
        }
    }
    return n;
}

// Cuts the lines of a file read in blocks. emit(start, length) gets the file
// positions of every line, in order, without its separator; a line ending outside
// CR LF, CR and LF cuts none. In UTF-16 the separators are whole units aligned to the
// start offset, and a final odd byte is ignored. A CR or LF unit at the very end of the data is not
// part of the last line.
class LineCutter {
  public:
    LineCutter(CharCode charCode, LineEnding retCode, std::uint64_t size)
        : s_(size),
          start_(startOffsetFor(charCode)),
          wide_(isUtf16Code(charCode)),
          big_(isBigEndianCode(charCode)),
          unit_(wide_ ? 2 : 1),
          retCode_(retCode),
          key_(retCode == LineEnding::Lf ? 0x0A : 0x0D),
          keyAt_(wide_ && big_ ? 1 : 0),
          sepLen_((retCode == LineEnding::CrLf ? 2 : 1) * unit_),
          lineStart_(start_),
          searchFrom_(start_) {}

    // Separators whose key byte lies at a position in [from, to). `w` holds the bytes
    // [w0, w0 + n): one before `from` and three after `to - 1` as far as the file goes.
    template <class Emit>
    void scan(const std::uint8_t* w, std::uint64_t w0, std::size_t n, std::uint64_t from,
              std::uint64_t to, Emit&& emit) {
        (void)n;
        separators(w, w0, std::max(from, searchFrom_), to,
                   [&](std::uint64_t pos) { separatorAt(pos, emit); });
        searchFrom_ = std::max(searchFrom_, to);
    }

    // The separators scan() would find whose key byte lies at a position in [from, to),
    // without the lines before them: found(pos) gets where each starts, in order. A
    // separator is told by its own bytes alone (no two can overlap), so parts of a
    // file are looked through on threads of their own; their separators, given to
    // separatorAt() in file order, cut the lines scan() cuts.
    template <class Found>
    void separators(const std::uint8_t* w, std::uint64_t w0, std::uint64_t from, std::uint64_t to,
                    Found&& found) const {
        if ((retCode_ != LineEnding::CrLf && retCode_ != LineEnding::Cr &&
             retCode_ != LineEnding::Lf) ||
            start_ >= s_) {
            return;
        }
        std::uint64_t k0 = std::max(from, start_ + keyAt_);
        while (k0 < to) {
            const void* hit = std::memchr(w + (k0 - w0), key_, static_cast<std::size_t>(to - k0));
            if (hit == nullptr) {
                break;
            }
            const std::uint64_t k =
                w0 + static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(hit) - w);
            k0 = k + 1;
            const std::uint64_t pos = k - keyAt_;
            if ((pos - start_) % unit_ != 0 || pos + sepLen_ > s_ || !isUnit(w, w0, pos, key_) ||
                (retCode_ == LineEnding::CrLf && !isUnit(w, w0, pos + unit_, 0x0A))) {
                continue;
            }
            found(pos);
            k0 = pos + sepLen_;
        }
    }
    // The line that the separator at `pos`, found by separators(), ends.
    template <class Emit>
    void separatorAt(std::uint64_t pos, Emit&& emit) {
        emit(lineStart_, pos - lineStart_);
        lineStart_ = pos + sepLen_;
        searchFrom_ = std::max(searchFrom_, lineStart_);
    }

    // The last line. `w` holds the last bytes of the file, [w0, size), at least four
    // of them as far as the file goes.
    template <class Emit>
    void finish(const std::uint8_t* w, std::uint64_t w0, Emit&& emit) {
        if (start_ >= s_ || lineStart_ >= s_) {
            return;
        }
        std::uint64_t end = s_;
        if (wide_ && (end - lineStart_) % 2 != 0) {
            --end;
        }
        if (end - lineStart_ >= unit_ && end - unit_ >= w0 &&
            (isUnit(w, w0, end - unit_, 0x0D) || isUnit(w, w0, end - unit_, 0x0A))) {
            end -= unit_;
        }
        emit(lineStart_, end - lineStart_);
    }

  private:
    bool isUnit(const std::uint8_t* w, std::uint64_t w0, std::uint64_t pos, std::uint8_t v) const {
        const std::uint8_t* p = w + (pos - w0);
        if (!wide_)
            return p[0] == v;
        return big_ ? (p[0] == 0 && p[1] == v) : (p[0] == v && p[1] == 0);
    }

    std::uint64_t s_;
    std::uint64_t start_;
    bool wide_;
    bool big_;
    std::uint64_t unit_;
    LineEnding retCode_;
    std::uint8_t key_;
    std::uint64_t keyAt_;
    std::uint64_t sepLen_;
    std::uint64_t lineStart_;
    std::uint64_t searchFrom_;
};

// Calls emit(const uint8_t* p, size_t n) for every line of bytes in memory.
template <class Emit>
void forEachLine(std::span<const std::uint8_t> bytes, CharCode charCode, LineEnding retCode,
                 Emit&& emit) {
    const std::uint8_t* b = bytes.data();
    LineCutter cut(charCode, retCode, bytes.size());
    auto out = [&](std::uint64_t start, std::uint64_t n) {
        emit(b + start, static_cast<std::size_t>(n));
    };
    cut.scan(b, 0, bytes.size(), 0, bytes.size(), out);
    cut.finish(b, 0, out);
}

}  // namespace vorn
