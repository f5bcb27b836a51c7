#pragma once
// Key map lines ordered by key, as the key map viewer shows them: grouped by their
// modifiers, each group sorted by key name, lines without a key last.

#include <array>
#include <string>
#include <string_view>

#include "logic/keys/key_map_line.h"

namespace vorn {

// 0 no key; 1 no modifier; 2 Shift; 3 Shift+Ctrl; 4 Shift+Alt; 5 Shift+Ctrl+Alt;
// 6 Ctrl; 7 Ctrl+Alt; 8 Alt. Modifiers count only as "Shift+", "Ctrl+", "Alt+".
int keyModifierGroup(std::u16string_view keyText);

// "%.04d" of 1000 + 100 Shift + 10 Ctrl + 1 Alt, then the key text without the
// modifiers and blanks.
std::u16string keyMapSortKey(std::u16string_view keyText);

// Compares the sort keys of two lines' key texts by character code, ASCII letters
// folded to upper case, a prefix first: negative, 0 or positive.
int CompareKeyMapLines(std::u16string_view lineA, std::u16string_view lineB);

using KeyMapGroups = std::array<StringList, 9>;

// `GetKeySort1`: the lines in their groups; groups 1 to 8 sorted, group 0 in file order.
KeyMapGroups GetKeySort1(const StringList& lines);

// The lines of groups 1 to 8 and then 0, in that order.
StringList sortedKeyMapLines(const KeyMapGroups& groups);

}  // namespace vorn
