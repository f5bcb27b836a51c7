/*
 * Copies, compares and searches UTF-16 text with upperAscii applied to each code unit, so "a"
 * matches "A" but full-width letters match only themselves.
 */
#include "logic/common/ascii_case.h"

#include <algorithm>

namespace vorn {

std::u16string upperAsciiOnly(std::u16string_view text) {
    std::u16string out(text);
    for (auto& c : out)
        c = upperAscii(c);
    return out;
}

bool equalsIgnoreAsciiCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char16_t x, char16_t y) { return upperAscii(x) == upperAscii(y); });
}

bool containsIgnoreAsciiCase(std::u16string_view hay, std::u16string_view needle) {
    // std::search returns hay.begin() for an empty needle, which would count as found in a
    // non-empty hay.
    if (needle.empty() || needle.size() > hay.size()) {
        return false;
    }
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end(),
                       [](char16_t x, char16_t y) { return upperAscii(x) == upperAscii(y); }) !=
           hay.end();
}

}  // namespace vorn
