#include "common/utf.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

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

}  // namespace vorn
