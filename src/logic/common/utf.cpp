#include "logic/common/utf.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstring>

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
            u = 0xFFFD;
        }
    }
    return out;
}

void checkUtf8Part(const std::uint8_t* p, std::size_t n, std::size_t& i, std::size_t startEnd,
                   Utf8Check& r) {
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
        // ICU's strict reading of one sequence (no overlong forms, surrogates or
        // values beyond U+10FFFF; a sequence cut short is ill-formed).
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

Utf8Check checkUtf8(std::span<const std::uint8_t> bytes) {
    Utf8Check r;
    std::size_t i = 0;
    checkUtf8Part(bytes.data(), bytes.size(), i, bytes.size(), r);
    return r;
}

}  // namespace vorn
