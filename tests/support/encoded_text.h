#pragma once
// A text in the bytes of a character code, by ICU's converter name, for fixtures made
// in a test.

#include <unicode/ucnv.h>

#include <string>
#include <string_view>

namespace vorntest {

inline std::string encodedText(std::u16string_view text, const char* converter) {
    UErrorCode err = U_ZERO_ERROR;
    UConverter* c = ucnv_open(converter, &err);
    std::string out(text.size() * 4 + 8, '\0');
    const auto n = ucnv_fromUChars(c, out.data(), static_cast<int32_t>(out.size()), text.data(),
                                   static_cast<int32_t>(text.size()), &err);
    ucnv_close(c);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

}  // namespace vorntest
