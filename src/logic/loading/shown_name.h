#pragma once
// File names as captions and menus show them. A name's bytes that are not UTF-8 are
// kept in it (see nameFromBytes); where a part of the path reads as Shift_JIS, as
// names from old Japanese archives and shares do, that part shows as Shift_JIS text.

#include <string>
#include <string_view>

namespace vorn {

// Each part between "/" that holds kept bytes shows decoded as code page 932 when all
// its bytes read as characters there; else its kept bytes show as U+FFFD.
std::u16string shownFileName(std::u16string_view name);

}  // namespace vorn
