#pragma once
// Letter case as the program compares paths, names and words: only the ASCII
// letters a-z are folded; full-width and other letters keep their case.

#include <string>
#include <string_view>

namespace vorn {

inline char16_t upperAscii(char16_t c) {
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

std::u16string upperAsciiOnly(std::u16string_view text);
bool equalsIgnoreAsciiCase(std::u16string_view a, std::u16string_view b);
// Empty needles are never found.
bool containsIgnoreAsciiCase(std::u16string_view hay, std::u16string_view needle);

}  // namespace vorn
