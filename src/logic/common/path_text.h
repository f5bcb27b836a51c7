#pragma once
// Parts of a path as captions show them. "/" is the only delimiter here: "\" and ":"
// are ordinary characters of a file name.

#include <string_view>

namespace vorn {

// The text after the last "/"; the whole path when it holds none.
inline std::u16string_view fileNamePart(std::u16string_view path) {
    const std::size_t cut = path.rfind(u'/');
    return cut == std::u16string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace vorn
