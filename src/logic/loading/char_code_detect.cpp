#include "loading/char_code_detect.h"

#include <algorithm>
#include <cstring>

namespace vorn {
namespace {

using Byte = std::uint8_t;

bool in(Byte b, Byte lo, Byte hi) {
    return b >= lo && b <= hi;
}

// Kana, full-width digits and letters as byte pairs of Shift_JIS (1), EUC-JP (3), JIS (2).
bool sjisPair(Byte a, Byte b) {
    if (a == 0x82) {
        return in(b, 0x9F, 0xF1) || in(b, 0x4F, 0x58) || in(b, 0x60, 0x79) || in(b, 0x81, 0x9A);
    }
    return a == 0x83 && in(b, 0x40, 0x96);
}

bool eucPair(Byte a, Byte b) {
    switch (a) {
        case 0xA4:
            return in(b, 0xA1, 0xF3);
        case 0xA5:
            return in(b, 0xA1, 0xF6);
        case 0xA3:
            return in(b, 0xB0, 0xB9) || in(b, 0xC1, 0xDA) || in(b, 0xE1, 0xFA);
        default:
            return false;
    }
}

bool jisPair(Byte a, Byte b) {
    switch (a) {
        case 0x24:
            return in(b, 0x21, 0x73);
        case 0x25:
            return in(b, 0x21, 0x76);
        case 0x23:
            return in(b, 0x30, 0x39) || in(b, 0x41, 0x5A) || in(b, 0x61, 0x7A);
        default:
            return false;
    }
}

bool utf8Triple(Byte a, Byte b, Byte c) {
    if (a == 0xE3) {
        return (b == 0x81 && in(c, 0x81, 0xBF)) || (b == 0x82 && in(c, 0x80, 0x93)) ||
               (b == 0x82 && in(c, 0xA1, 0xBF)) || (b == 0x83 && in(c, 0x80, 0xB6));
    }
    if (a == 0xEF) {
        return (b == 0xBC && in(c, 0x90, 0x99)) || (b == 0xBC && in(c, 0xA1, 0xBA)) ||
               (b == 0xBD && in(c, 0x81, 0x9A));
    }
    return false;
}

int twoByteCode(Byte a, Byte b) {
    if (a == 0xFF && b == 0xFE)
        return 9;
    if (a == 0xFE && b == 0xFF)
        return 7;
    if (eucPair(a, b))
        return 3;
    if (sjisPair(a, b))
        return 1;
    if (jisPair(a, b))
        return 2;
    return 1;
}

// Calls test(i) at every i < limit where b[i] is one of `firsts`, in order, until
// test returns true. memchr skips the long stretches that cannot start a pattern.
template <std::size_t N, class Test>
bool anyAt(const Byte* b, std::size_t limit, const Byte (&firsts)[N], Test&& test) {
    std::size_t next[N];
    for (std::size_t k = 0; k < N; ++k) {
        const void* p = std::memchr(b, firsts[k], limit);
        next[k] = p ? static_cast<std::size_t>(static_cast<const Byte*>(p) - b) : limit;
    }
    for (;;) {
        std::size_t k = 0;
        for (std::size_t j = 1; j < N; ++j) {
            if (next[j] < next[k])
                k = j;
        }
        const std::size_t i = next[k];
        if (i >= limit) {
            return false;
        }
        if (test(i)) {
            return true;
        }
        const void* p = std::memchr(b + i + 1, firsts[k], limit - i - 1);
        next[k] = p ? static_cast<std::size_t>(static_cast<const Byte*>(p) - b) : limit;
    }
}

int scanCharCode(const Byte* b, std::size_t s) {
    if (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return 5;
    if (b[0] == 0xFF && b[1] == 0xFE)
        return 9;
    if (b[0] == 0xFE && b[1] == 0xFF)
        return 7;

    // UTF-8 triples start at 0 ... s-4: the last possible triple is not looked at.
    const bool utf8 = anyAt(b, s - 3, {Byte{0xE3}, Byte{0xEF}}, [b](std::size_t i) {
        const Byte c = b[i];
        if (i > 0) {
            const Byte p = b[i - 1];
            if ((p == 0x81 && c >= 0xE3) || (in(p, 0x82, 0x9F) && c <= 0xE3)) {
                return false;  // the byte is more likely a Shift_JIS trail
            }
        }
        return utf8Triple(c, b[i + 1], b[i + 2]);
    });
    if (utf8)
        return 6;
    // Pairs start at 0 ... s-3: the last pair is not looked at.
    if (anyAt(b, s - 2, {Byte{0x82}, Byte{0x83}},
              [b](std::size_t i) { return sjisPair(b[i], b[i + 1]); })) {
        return 1;
    }
    if (anyAt(b, s - 2, {Byte{0xA3}, Byte{0xA4}, Byte{0xA5}},
              [b](std::size_t i) { return eucPair(b[i], b[i + 1]); })) {
        return 3;
    }
    if (anyAt(b, s - 2, {Byte{0x23}, Byte{0x24}, Byte{0x25}},
              [b](std::size_t i) { return jisPair(b[i], b[i + 1]); })) {
        return 2;
    }
    return 1;
}

// Counts of CR and LF bytes, in blocks small enough for byte-wide counters so
// that the compiler can vectorise the inner loop.
void countCrLf(const Byte* b, std::size_t s, std::uint64_t& cr, std::uint64_t& lf) {
    cr = 0;
    lf = 0;
    constexpr std::size_t kBlock = 255 * 32;
    std::size_t i = 0;
    while (i < s) {
        const std::size_t n = std::min(kBlock, s - i);
        std::uint32_t c = 0;
        std::uint32_t l = 0;
        for (std::size_t k = 0; k < n; ++k) {
            c += b[i + k] == 0x0D;
            l += b[i + k] == 0x0A;
        }
        cr += c;
        lf += l;
        i += n;
    }
}

// Line ending: UTF-16 CR LF, then single UTF-16 units, then byte counts.
void scanReturn(const Byte* b, std::size_t s, CharCodeDetection& d) {
    const bool marked = d.charCode == 7 || d.charCode == 9;
    // Every UTF-16 pattern holds a zero byte: without one only the counts can decide.
    const bool hasZero = std::memchr(b, 0, s) != nullptr;
    if (hasZero) {
        for (std::size_t i = marked ? 2 : 0; i + 4 <= s; i += 2) {
            if (b[i] == 0x0D && b[i + 1] == 0 && b[i + 2] == 0x0A && b[i + 3] == 0) {
                d.retCode = 0;
                if (!marked)
                    d.charCode = 10;
                return;
            }
            if (b[i] == 0 && b[i + 1] == 0x0D && b[i + 2] == 0 && b[i + 3] == 0x0A) {
                d.retCode = 0;
                if (!marked)
                    d.charCode = 8;
                return;
            }
        }
        for (std::size_t i = 0; i + 2 <= s; i += 2) {
            const Byte x = b[i];
            const Byte y = b[i + 1];
            int ret = -1;
            int code = 0;
            if (x == 0 && y == 0x0D) {
                ret = 1, code = 8;
            } else if (x == 0x0D && y == 0) {
                ret = 1, code = 10;
            } else if (x == 0 && y == 0x0A) {
                ret = 2, code = 8;
            } else if (x == 0x0A && y == 0) {
                ret = 2, code = 10;
            }
            if (ret >= 0) {
                d.retCode = ret;
                if (!marked)
                    d.charCode = code;
                return;
            }
        }
    }
    std::uint64_t cr = 0;
    std::uint64_t lf = 0;
    countCrLf(b, s, cr, lf);
    if (cr > 0 && lf > 0) {
        d.retCode = 0;
        d.lfInLine = cr != lf;
    } else if (cr > 0) {
        d.retCode = 1;
    } else if (lf > 0) {
        d.retCode = 2;
    } else {
        d.retCode = 3;
    }
}

}  // namespace

bool isControlByte(Byte b) {
    return b <= 0x08 || b == 0x0B || b == 0x0C || (b >= 0x0E && b <= 0x1A) ||
           (b >= 0x1C && b <= 0x1F);
}

std::vector<Byte> cleanedCopyBytes(std::span<const Byte> bytes) {
    std::vector<Byte> out;
    out.reserve(bytes.size());
    for (Byte b : bytes) {
        const bool dropped = b <= 0x08 || b == 0x0B || b == 0x0C || (b >= 0x0E && b <= 0x1F);
        if (!dropped)
            out.push_back(b);
    }
    return out;
}

CharCodeDetection detectCharCodeRetCode(std::span<const Byte> bytes) {
    CharCodeDetection d;
    const std::size_t s = bytes.size();
    const Byte* b = bytes.data();
    if (s == 0) {
        d.retCode = 3;
        return d;
    }
    if (s == 1) {
        d.charCode = 1;
    } else if (s == 2) {
        d.charCode = twoByteCode(b[0], b[1]);
    } else {
        d.charCode = scanCharCode(b, s);
    }
    scanReturn(b, s, d);

    if (d.charCode < 7 || d.charCode > 10) {
        const std::size_t window = std::min(s, kControlByteWindow);
        d.unknownCharCode = std::any_of(b, b + window, isControlByte);
        d.writesCleanedCopy = true;
    }
    return d;
}

}  // namespace vorn
