#pragma once
// UTF-8 <-> UTF-16 at the edges of the logic library (paths, messages, output).

#include <string>
#include <string_view>

namespace vorn {

// Unpaired surrogates become U+FFFD.
std::string toUtf8(std::u16string_view text);
// Invalid sequences become U+FFFD.
std::u16string fromUtf8(std::string_view text);

}  // namespace vorn
