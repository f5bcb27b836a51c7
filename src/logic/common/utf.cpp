/*
 * Converts text and file names between UTF-8 and UTF-16 and checks bytes for well-formed UTF-8.
 * toUtf8 and fromUtf8 put U+FFFD where input is ill-formed, while nameFromBytes stores a bad byte
 * as a code unit from U+DC80 to U+DCFF, the range nameBytes writes out as single bytes.
 * checkUtf8Part runs an AVX2 pass over long stretches where the processor has it, then a scalar
 * loop for the rest; both report through the same Utf8Check, and the scalar loop goes on from the
 * index the first pass returns.
 */
#include "logic/common/utf.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstring>

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vorn {

std::string toUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    const int32_t n = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < n;) {
        UChar32 c;
        U16_NEXT(text.data(), i, n, c);
        if (U_IS_SURROGATE(c)) {
            c = 0xFFFD;
        }
        char buf[4];
        int32_t len = 0;
        U8_APPEND_UNSAFE(reinterpret_cast<uint8_t*>(buf), len, c);
        out.append(buf, static_cast<std::size_t>(len));
    }
    return out;
}

std::u16string fromUtf8(std::string_view text) {
    std::u16string out;
    // Enough for any input: no sequence yields more UTF-16 units than it has bytes (four bytes
    // give two units).
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t n = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < n;) {
        UChar32 c;
        U8_NEXT(s, i, n, c);
        if (c < 0) {
            c = 0xFFFD;
        }
        if (c > 0xFFFF) {
            out.push_back(static_cast<char16_t>(U16_LEAD(c)));
            out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

namespace {

constexpr char16_t kKeptByteBase = 0xDC00;

bool isKeptByte(char16_t u) {
    return u >= kKeptByteBase + 0x80 && u <= kKeptByteBase + 0xFF;
}

}  // namespace

// Bytes 41 FF 42 become "A", U+DCFF, "B".
std::u16string nameFromBytes(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
    const int32_t n = static_cast<int32_t>(bytes.size());
    for (int32_t i = 0; i < n;) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(s, i, n, c);
        if (c < 0) {
            // Only the first byte is kept as such: the next may start a good sequence.
            out.push_back(static_cast<char16_t>(kKeptByteBase + s[start]));
            // U8_NEXT may have passed several bytes. For E3 81 41 it stops after 81; stepping back
            // keeps E3 and 81 as two units, then reads 41 as "A".
            i = start + 1;
        } else if (c > 0xFFFF) {
            out.push_back(static_cast<char16_t>(U16_LEAD(c)));
            out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::string nameBytes(std::u16string_view name) {
    std::string out;
    out.reserve(name.size());
    std::size_t from = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        // The extra turn at i == size() flushes the text after the last kept byte; text between
        // kept bytes is converted in whole runs.
        if (i == name.size() || isKeptByte(name[i])) {
            out += toUtf8(name.substr(from, i - from));
            if (i < name.size()) {
                out.push_back(static_cast<char>(name[i] - kKeptByteBase));
            }
            from = i + 1;
        }
    }
    return out;
}

std::filesystem::path namePath(std::u16string_view name) {
#ifdef _WIN32
    return std::filesystem::path(std::u16string(name));
#else
    return std::filesystem::path(nameBytes(name));
#endif
}

// "." and ".." are removed by text alone, without following links, and the path need not exist. If
// the lookup fails, the name comes back unchanged.
std::u16string absoluteName(std::u16string_view name) {
    if (name.empty()) {
        return {};
    }
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(namePath(name), ec);
    if (ec) {
        return std::u16string(name);
    }
#ifdef _WIN32
    return p.lexically_normal().u16string();
#else
    return nameFromBytes(p.lexically_normal().native());
#endif
}

std::u16string shownName(std::u16string_view name) {
    std::u16string out(name);
    for (char16_t& u : out) {
        if (isKeptByte(u)) {
            // The byte's value is lost here, so the result is for showing, not for opening the
            // file.
            u = 0xFFFD;
        }
    }
    return out;
}

namespace {

// One sequence at a time, by ICU's strict reading (no overlong forms, surrogates or
// values beyond U+10FFFF; a sequence cut short is ill-formed).
void checkUtf8Scalar(const std::uint8_t* p, std::size_t n, std::size_t& i, std::size_t startEnd,
                     Utf8Check& r) {
    // A sequence must start before startEnd but may run on up to n: with startEnd 10 and n 12, a
    // three-byte one at 9 leaves i at 12. On an error i stays at the bad sequence.
    while (r.wellFormed && i < startEnd) {
        // ASCII runs, sixteen bytes at a time.
        while (i + 16 <= startEnd) {
            std::uint64_t a;
            std::uint64_t b;
            std::memcpy(&a, p + i, 8);
            std::memcpy(&b, p + i + 8, 8);
            if (((a | b) & 0x8080808080808080ULL) != 0) {
                break;
            }
            i += 16;
        }
        if (i >= startEnd) {
            break;
        }
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        r.hasHighByte = true;
        const auto avail = static_cast<int32_t>(std::min<std::size_t>(n - i, 4));
        int32_t k = 0;
        UChar32 c;
        U8_NEXT(p + i, k, avail, c);
        if (c < 0) {
            r.wellFormed = false;
            return;
        }
        i += static_cast<std::size_t>(k);
    }
}

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define VORN_UTF8_AVX2 1

// A table of 16 bytes in both halves, for the nibble lookups.
__attribute__((target("avx2"))) inline __m256i table(std::array<std::uint8_t, 16> t) {
    // _mm256_shuffle_epi8 looks up within each 128-bit half, so both halves need the table.
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data())));
}

// Japanese text in UTF-8 is mostly three-byte sequences, which the loop above takes one
// by one; this checks 32 bytes at a time by the same table (the nibble lookups of
// Keiser and Lemire, "Validating UTF-8 in less than one instruction per byte").
// Sequences that start in the last three bytes it checked are left to the loop above.
__attribute__((target("avx2"))) std::size_t checkUtf8Avx2(const std::uint8_t* p, std::size_t i,
                                                          std::size_t end, Utf8Check& r) {
    // Each bit is one kind of finding. A pair of neighbouring bytes is looked up by three nibbles,
    // both of the first byte and the high one of the second, and only a bit present in all three
    // results survives the AND: C0 80 leaves kOverlong2.
    constexpr std::uint8_t kTooShort = 1 << 0;
    constexpr std::uint8_t kTooLong = 1 << 1;
    constexpr std::uint8_t kOverlong3 = 1 << 2;
    constexpr std::uint8_t kTooLarge = 1 << 3;
    constexpr std::uint8_t kSurrogate = 1 << 4;
    constexpr std::uint8_t kOverlong2 = 1 << 5;
    constexpr std::uint8_t kTooLarge1000 = 1 << 6;
    // Shares its bit with kTooLarge1000: the low nibble of the lead tells F0 from F5 and up, and
    // either is an error.
    constexpr std::uint8_t kOverlong4 = 1 << 6;
    constexpr std::uint8_t kTwoConts = 1 << 7;
    constexpr std::uint8_t kCarry = kTooShort | kTooLong | kTwoConts;
    constexpr std::uint8_t kLarge = kCarry | kTooLarge | kTooLarge1000;
    const __m256i byte1High = table(
        {kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTwoConts,
         kTwoConts, kTwoConts, kTwoConts, kTooShort | kOverlong2, kTooShort,
         kTooShort | kOverlong3 | kSurrogate, kTooShort | kTooLarge | kTooLarge1000 | kOverlong4});
    const __m256i byte1Low =
        table({kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry, kCarry,
               kCarry | kTooLarge, kLarge, kLarge, kLarge, kLarge, kLarge, kLarge, kLarge, kLarge,
               kLarge | kSurrogate, kLarge, kLarge});
    constexpr std::uint8_t kCont1000 =
        kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4;
    constexpr std::uint8_t kCont1001 = kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge;
    constexpr std::uint8_t kCont101 = kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge;
    const __m256i byte2High = table(
        {kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
         kCont1000, kCont1001, kCont101, kCont101, kTooShort, kTooShort, kTooShort, kTooShort});
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    // With saturating subtraction only bytes from E0 up (F0 for fourth) end with the top bit set:
    // E0 - 60 = 80, DF - 60 = 7F, in hex.
    const __m256i third = _mm256_set1_epi8(static_cast<char>(0xE0 - 0x80));
    const __m256i fourth = _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80));
    const __m256i high = _mm256_set1_epi8(static_cast<char>(0x80));

    // i starts a sequence, so what came before it counts as ASCII.
    __m256i prev = _mm256_setzero_si256();
    __m256i error = _mm256_setzero_si256();
    int prevHighs = 0;
    const std::size_t from = i;
    for (; i + 32 <= end; i += 32) {
        const __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        // ASCII after ASCII: nothing to check.
        const int highs = _mm256_movemask_epi8(in);
        // prevHighs matters: after a block ending in E3, an ASCII block still has to be checked to
        // find the sequence cut short.
        if ((highs | prevHighs) == 0) {
            prev = in;
            continue;
        }
        prevHighs = highs;
        r.hasHighByte = true;
        // alignr shifts within 128-bit halves, so carried supplies the sixteen bytes before each
        // half; prev1 to prev3 then hold the bytes one to three places back.
        const __m256i carried = _mm256_permute2x128_si256(prev, in, 0x21);
        const __m256i prev1 = _mm256_alignr_epi8(in, carried, 15);
        const __m256i prev2 = _mm256_alignr_epi8(in, carried, 14);
        const __m256i prev3 = _mm256_alignr_epi8(in, carried, 13);
        const __m256i b1h =
            _mm256_shuffle_epi8(byte1High, _mm256_and_si256(_mm256_srli_epi16(prev1, 4), nibble));
        const __m256i b1l = _mm256_shuffle_epi8(byte1Low, _mm256_and_si256(prev1, nibble));
        const __m256i b2h =
            _mm256_shuffle_epi8(byte2High, _mm256_and_si256(_mm256_srli_epi16(in, 4), nibble));
        const __m256i special = _mm256_and_si256(_mm256_and_si256(b1h, b1l), b2h);
        const __m256i must23 = _mm256_and_si256(
            _mm256_or_si256(_mm256_subs_epu8(prev2, third), _mm256_subs_epu8(prev3, fourth)), high);
        // must23 has the top bit where a third or fourth byte is due, special where two
        // continuation bytes meet; the XOR is zero only if they agree and no other error bit is
        // set. In E3 81 82 both have it at 82.
        error = _mm256_or_si256(error, _mm256_xor_si256(must23, special));
        prev = in;
    }
    // No block was read, so p[i - 1] could lie before the buffer.
    if (i == from) {
        return i;
    }
    if (!_mm256_testz_si256(error, error)) {
        r.wellFormed = false;
        // Here i is the end of the blocks, not the place of the error; with wellFormed false the
        // scalar loop does not run.
        return i;
    }
    // Steps back to a lead whose sequence is unfinished: blocks ending in E3 81 return i - 2, and
    // the scalar loop reads E3 81 82 whole.
    if (p[i - 1] >= 0xC0) {
        return i - 1;
    }
    if (p[i - 2] >= 0xE0) {
        return i - 2;
    }
    if (p[i - 3] >= 0xF0) {
        return i - 3;
    }
    return i;
}

bool hasAvx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}
#endif

}  // namespace

void checkUtf8Part(const std::uint8_t* p, std::size_t n, std::size_t& i, std::size_t startEnd,
                   Utf8Check& r) {
#ifdef VORN_UTF8_AVX2
    // After an earlier part i can already lie past startEnd; std::min keeps the unsigned
    // difference from wrapping.
    if (r.wellFormed && startEnd - std::min(i, startEnd) >= 64 && hasAvx2()) {
        i = checkUtf8Avx2(p, i, startEnd, r);
    }
#endif
    checkUtf8Scalar(p, n, i, startEnd, r);
}

Utf8Check checkUtf8(std::span<const std::uint8_t> bytes) {
    Utf8Check r;
    std::size_t i = 0;
    // With startEnd at the end of the data, a sequence cut short there counts as ill-formed.
    checkUtf8Part(bytes.data(), bytes.size(), i, bytes.size(), r);
    return r;
}

}  // namespace vorn
