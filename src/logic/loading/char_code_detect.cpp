#include "logic/loading/char_code_detect.h"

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

// A two-byte file without a byte-order mark.
CharCode twoByteCode(Byte a, Byte b) {
    if (eucPair(a, b))
        return CharCode::EucJp;
    if (sjisPair(a, b))
        return CharCode::ShiftJis;
    if (jisPair(a, b))
        return CharCode::Jis;
    return CharCode::ShiftJis;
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

// Only the bytes seen count: a scan stopped before its first block has none.
// Detect: no mark.
CharCode markCode(const std::vector<Byte>& h) {
    if (h.size() < 2)
        return CharCode::Detect;
    if (h.size() >= 3 && h[0] == 0xEF && h[1] == 0xBB && h[2] == 0xBF)
        return CharCode::Utf8Bom;
    if (h[0] == 0xFF && h[1] == 0xFE)
        return CharCode::Utf16LeBom;
    if (h[0] == 0xFE && h[1] == 0xFF)
        return CharCode::Utf16BeBom;
    return CharCode::Detect;
}

}  // namespace

void CharCodeScanner::scan(const Byte* w, std::uint64_t w0, std::size_t n, std::uint64_t from,
                           std::uint64_t to) {
    if (from >= to) {
        return;
    }
    const std::size_t at = static_cast<std::size_t>(from - w0);  // `from` within w
    const Byte* b = w + at;
    const auto span = static_cast<std::size_t>(to - from);
    // Positions before `limit` (a file position) that are also in [from, to).
    auto count = [&](std::uint64_t limit) -> std::size_t {
        return limit > from ? static_cast<std::size_t>(std::min(to, limit) - from) : 0;
    };

    const std::uint64_t headEnd = begin_ + head_.size();
    if (headEnd < kControlByteWindow && from == headEnd) {
        const std::size_t k =
            std::min(span, static_cast<std::size_t>(kControlByteWindow - headEnd));
        head_.insert(head_.end(), b, b + k);
        if (from == 0 && s_ >= 2) {
            marked16_ = (b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF);
            marked_ = marked16_ || (s_ >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF);
        }
    }
    if (!begun_) {
        begun_ = true;
        // A part begun on its own checks UTF-8 from the first byte that can start a
        // sequence; merge() asks that the part before ended its last one right there.
        if (begin_ > 0 && from == begin_) {
            std::uint64_t i = from;
            const std::uint64_t last = std::min(s_, from + 4);
            while (i < last && (w[i - w0] & 0xC0) == 0x80) {
                ++i;
            }
            if (i == from + 4) {
                utf8_.wellFormed = false;  // four continuation bytes in a row
            }
            utf8Next_ = utf8Begin_ = i;
        }
    }

    // Kana and full-width pairs of Shift_JIS, EUC-JP and JIS start at 0 ... s-3: the
    // last possible pair is not looked at. A Shift_JIS pair decides whatever the others
    // find, so the scans end once one is found.
    //
    // The UTF-8 kana triples need no scan of their own: a triple means a byte of 80 or
    // above, and then well-formed UTF-8 gives 6 and anything else the pair scans' code,
    // with or without the triple.
    //
    // A mark or a UTF-16 line end decides the code whatever the pairs and the UTF-8
    // check say, so neither looks further once one is seen.
    const bool settled =
        marked_ || phase1Code_ != CharCode::Detect || phase2Code_ != CharCode::Detect;
    if (s_ >= 3 && !sjisPair_ && !settled) {
        const std::size_t pairs = count(s_ - 2);
        if (!sjisPair_) {
            sjisPair_ = anyAt(b, pairs, {Byte{0x82}, Byte{0x83}},
                              [b](std::size_t j) { return sjisPair(b[j], b[j + 1]); });
        }
        if (!eucPair_) {
            eucPair_ = anyAt(b, pairs, {Byte{0xA3}, Byte{0xA4}, Byte{0xA5}},
                             [b](std::size_t j) { return eucPair(b[j], b[j + 1]); });
        }
        if (!jisPair_) {
            jisPair_ = anyAt(b, pairs, {Byte{0x23}, Byte{0x24}, Byte{0x25}},
                             [b](std::size_t j) { return jisPair(b[j], b[j + 1]); });
        }
    }

    // UTF-16 line ends: every pattern holds a zero byte, so without one nothing is found.
    if ((phase1Code_ == CharCode::Detect || phase2Code_ == CharCode::Detect) &&
        std::memchr(b, 0, std::min(n - at, span + 3)) != nullptr) {
        // Even positions: CR LF from 2 in a marked file, else from 0; single units from 0.
        const std::uint64_t first = (from + 1) & ~std::uint64_t{1};
        if (phase1Code_ == CharCode::Detect && s_ >= 4) {
            const std::uint64_t start = std::max<std::uint64_t>(first, marked16_ ? 2 : 0);
            for (std::uint64_t i = start; i < to && i + 4 <= s_; i += 2) {
                const Byte* q = w + (i - w0);
                if (q[0] == 0x0D && q[1] == 0 && q[2] == 0x0A && q[3] == 0) {
                    phase1Code_ = CharCode::Utf16Le;
                    break;
                }
                if (q[0] == 0 && q[1] == 0x0D && q[2] == 0 && q[3] == 0x0A) {
                    phase1Code_ = CharCode::Utf16Be;
                    break;
                }
            }
        }
        if (phase2Code_ == CharCode::Detect) {
            for (std::uint64_t i = first; i < to && i + 2 <= s_; i += 2) {
                const Byte x = w[i - w0];
                const Byte y = w[i - w0 + 1];
                if (x == 0 && y == 0x0D) {
                    phase2Ret_ = LineEnding::Cr, phase2Code_ = CharCode::Utf16Be;
                } else if (x == 0x0D && y == 0) {
                    phase2Ret_ = LineEnding::Cr, phase2Code_ = CharCode::Utf16Le;
                } else if (x == 0 && y == 0x0A) {
                    phase2Ret_ = LineEnding::Lf, phase2Code_ = CharCode::Utf16Be;
                } else if (x == 0x0A && y == 0) {
                    phase2Ret_ = LineEnding::Lf, phase2Code_ = CharCode::Utf16Le;
                }
                if (phase2Code_ != CharCode::Detect) {
                    break;
                }
            }
        }
    }

    // CR and LF counts, and LFs right after a CR. Byte-wide counters in 32 lanes for
    // at most 255 rows, so that the compiler can vectorise the inner loop.
    cr_ += b[0] == 0x0D;
    lf_ += b[0] == 0x0A;
    crLf_ += b[0] == 0x0A && from > 0 && b[-1] == 0x0D;
    std::size_t i = 1;  // from here on b[i - 1] is readable
    constexpr std::size_t kLanes = 32;
    constexpr std::size_t kRows = 255;
    while (i + kLanes <= span) {
        const std::size_t rows = std::min(kRows, (span - i) / kLanes);
        std::uint8_t c[kLanes] = {};
        std::uint8_t l[kLanes] = {};
        std::uint8_t cl[kLanes] = {};
        for (std::size_t r = 0; r < rows; ++r) {
            const Byte* q = b + i + r * kLanes;
            const Byte* before = q - 1;  // q[k - 1] would wrap k - 1 at k = 0
            for (std::size_t k = 0; k < kLanes; ++k) {
                const Byte x = q[k];
                c[k] += x == 0x0D;
                l[k] += x == 0x0A;
                cl[k] += (x == 0x0A) & (before[k] == 0x0D);
            }
        }
        for (std::size_t k = 0; k < kLanes; ++k) {
            cr_ += c[k];
            lf_ += l[k];
            crLf_ += cl[k];
        }
        i += rows * kLanes;
    }
    for (; i < span; ++i) {
        cr_ += b[i] == 0x0D;
        lf_ += b[i] == 0x0A;
        crLf_ += b[i] == 0x0A && b[i - 1] == 0x0D;
    }

    // Well-formed UTF-8, for the checks after the pattern scans.
    if (utf8_.wellFormed && utf8Next_ < to && !settled) {
        std::size_t i = static_cast<std::size_t>(utf8Next_ - w0);
        checkUtf8Part(w, n, i, static_cast<std::size_t>(to - w0), utf8_);
        utf8Next_ = w0 + i;
    }
}

// No pattern looked for holds four zero bytes, a zero is no line end and is ASCII to
// UTF-8; a sequence cut short by the zeros was already found ill-formed, since the
// scan before read three bytes ahead. What is left: zeros are control bytes.
void CharCodeScanner::zeros(std::uint64_t from, std::uint64_t to) {
    if (head_.size() < kControlByteWindow && from == head_.size()) {
        head_.insert(head_.end(),
                     std::min<std::uint64_t>(to - from, kControlByteWindow - head_.size()), 0);
    }
    utf8Next_ = std::max(utf8Next_, to);
}

CharCodeScanner::CharCodeScanner(std::uint64_t size, std::uint64_t begin,
                                 std::span<const Byte> head)
    : s_(size), begin_(begin), utf8Next_(begin), utf8Begin_(begin) {
    if (s_ >= 2 && head.size() >= 2) {
        const Byte* b = head.data();
        marked16_ = (b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF);
        marked_ = marked16_ ||
                  (s_ >= 3 && head.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF);
    }
}

void CharCodeScanner::knowFound(const CharCodeScanner& before) {
    addFound(before);
}

// A kana pair found by either; the first UTF-16 line end is this one's when it has one,
// as this one looked at positions before the other's.
void CharCodeScanner::addFound(const CharCodeScanner& other) {
    sjisPair_ = sjisPair_ || other.sjisPair_;
    eucPair_ = eucPair_ || other.eucPair_;
    jisPair_ = jisPair_ || other.jisPair_;
    if (phase1Code_ == CharCode::Detect) {
        phase1Code_ = other.phase1Code_;
    }
    if (phase2Code_ == CharCode::Detect) {
        phase2Code_ = other.phase2Code_;
        phase2Ret_ = other.phase2Ret_;
    }
}

void CharCodeScanner::merge(const CharCodeScanner& next) {
    const std::uint64_t headEnd = begin_ + head_.size();
    if (headEnd == next.begin_ && headEnd < kControlByteWindow) {
        const std::size_t k =
            std::min(next.head_.size(), static_cast<std::size_t>(kControlByteWindow - headEnd));
        head_.insert(head_.end(), next.head_.begin(), next.head_.begin() + k);
    }
    addFound(next);
    cr_ += next.cr_;
    lf_ += next.lf_;
    crLf_ += next.crLf_;
    // Well-formed, the last sequence of this part ends where the next part's first starts:
    // a byte between cannot start one, and a sequence across cannot hold one that does.
    utf8_.wellFormed = utf8_.wellFormed && next.utf8_.wellFormed && utf8Next_ == next.utf8Begin_;
    utf8_.hasHighByte = utf8_.hasHighByte || next.utf8_.hasHighByte;
    utf8Next_ = next.utf8Next_;
}

CharCodeDetection CharCodeScanner::finish() const {
    CharCodeDetection d;
    const std::uint64_t s = s_;
    if (s == 0) {
        d.retCode = LineEnding::None;
        return d;
    }
    // Character code: marks, then the pattern scans in their order.
    const CharCode marked = markCode(head_);
    if (s == 1) {
        d.charCode = CharCode::ShiftJis;
    } else if (marked != CharCode::Detect) {
        d.charCode = marked;
    } else {
        // The kana patterns alone can be fooled: EUC-JP holds UTF-8-looking triples at
        // odd offsets, and UTF-8 kanji without kana match no pattern at all. Well-formed
        // UTF-8 with a byte of 80 or above settles it.
        const CharCode pairs = s == 2 && head_.size() == 2 ? twoByteCode(head_[0], head_[1])
                               : sjisPair_                 ? CharCode::ShiftJis
                               : eucPair_                  ? CharCode::EucJp
                               : jisPair_                  ? CharCode::Jis
                                                           : CharCode::ShiftJis;
        d.charCode = utf8_.wellFormed && utf8_.hasHighByte ? CharCode::Utf8 : pairs;
    }

    // Line ending: UTF-16 CR LF, then single UTF-16 units, then byte counts.
    const bool marked16 = hasUtf16Mark(d.charCode);
    if (phase1Code_ != CharCode::Detect) {
        d.retCode = LineEnding::CrLf;
        if (!marked16)
            d.charCode = phase1Code_;
    } else if (phase2Code_ != CharCode::Detect) {
        d.retCode = phase2Ret_;
        if (!marked16)
            d.charCode = phase2Code_;
    } else if (cr_ > 0 && lf_ > 0) {
        d.retCode = LineEnding::CrLf;
        d.lfInLine = cr_ != lf_;
    } else if (cr_ > 0) {
        d.retCode = LineEnding::Cr;
    } else if (lf_ > 0) {
        d.retCode = LineEnding::Lf;
    } else {
        d.retCode = LineEnding::None;
    }
    d.everyLfAfterCr = crLf_ == lf_;

    if (!isUtf16Code(d.charCode)) {
        d.unknownCharCode = std::any_of(head_.begin(), head_.end(), isControlByte);
        d.writesCleanedCopy = true;
    }
    return d;
}

bool isControlByte(Byte b) {
    return b <= 0x08 || b == 0x0B || b == 0x0C || (b >= 0x0E && b <= 0x1A) ||
           (b >= 0x1C && b <= 0x1F);
}

void appendCleaned(std::span<const Byte> bytes, std::vector<Byte>& out) {
    for (Byte b : bytes) {
        const bool dropped = b <= 0x08 || b == 0x0B || b == 0x0C || (b >= 0x0E && b <= 0x1F);
        if (!dropped)
            out.push_back(b);
    }
}

std::vector<Byte> cleanedCopyBytes(std::span<const Byte> bytes) {
    std::vector<Byte> out;
    out.reserve(bytes.size());
    appendCleaned(bytes, out);
    return out;
}

CharCodeDetection detectCharCodeRetCode(std::span<const Byte> bytes) {
    CharCodeScanner scanner(bytes.size());
    scanner.scan(bytes.data(), 0, bytes.size(), 0, bytes.size());
    return scanner.finish();
}

}  // namespace vorn
