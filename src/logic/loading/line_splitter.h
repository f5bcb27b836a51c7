#pragma once
// Cuts a file's bytes into lines at the separators of its line ending.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace vorn {

// Bytes skipped at the start: the byte-order mark of the code, also when the code
// was forced on a file without one.
inline std::size_t startOffsetFor(int charCode) {
    if (charCode == 5)
        return 3;
    if (charCode == 7 || charCode == 9)
        return 2;
    return 0;
}

inline bool isUtf16Code(int charCode) {
    return charCode >= 7 && charCode <= 10;
}

// Calls emit(const uint8_t* p, size_t n) for every line, in order, without its
// separator. retCode: 0 CR LF, 1 CR, 2 LF, 3 none. In UTF-16 the separators are
// whole units aligned to the start offset, and a final odd byte is ignored. A CR or
// LF unit at the very end of the data is not part of the last line.
template <class Emit>
void forEachLine(std::span<const std::uint8_t> bytes, int charCode, int retCode, Emit&& emit) {
    const std::uint8_t* b = bytes.data();
    const std::size_t s = bytes.size();
    std::size_t start = startOffsetFor(charCode);
    if (start >= s) {
        return;
    }
    const bool wide = isUtf16Code(charCode);
    const bool big = charCode == 7 || charCode == 8;
    const std::size_t unit = wide ? 2 : 1;

    // The byte that marks a separator candidate, and where it sits within its unit.
    const std::uint8_t key = retCode == 2 ? 0x0A : 0x0D;
    const std::size_t keyAt = wide && big ? 1 : 0;

    auto isUnit = [&](std::size_t pos, std::uint8_t v) {
        if (!wide)
            return b[pos] == v;
        return big ? (b[pos] == 0 && b[pos + 1] == v) : (b[pos] == v && b[pos + 1] == 0);
    };

    std::size_t lineStart = start;
    if (retCode >= 0 && retCode <= 2) {
        const std::size_t sepLen = (retCode == 0 ? 2 : 1) * unit;
        std::size_t from = start;
        while (from < s) {
            const void* hit = std::memchr(b + from, key, s - from);
            if (hit == nullptr)
                break;
            const std::size_t k =
                static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - b);
            from = k + 1;
            if (k < start + keyAt)
                continue;
            const std::size_t pos = k - keyAt;
            if ((pos - start) % unit != 0 || pos < lineStart)
                continue;
            if (pos + sepLen > s)
                continue;
            if (!isUnit(pos, key))
                continue;
            if (retCode == 0 && !isUnit(pos + unit, 0x0A))
                continue;
            emit(b + lineStart, pos - lineStart);
            lineStart = pos + sepLen;
            from = lineStart;
        }
    }
    if (lineStart < s) {
        std::size_t end = s;
        if (wide && (end - lineStart) % 2 != 0) {
            --end;
        }
        if (end - lineStart >= unit && (isUnit(end - unit, 0x0D) || isUnit(end - unit, 0x0A))) {
            end -= unit;
        }
        emit(b + lineStart, end - lineStart);
    }
}

}  // namespace vorn
