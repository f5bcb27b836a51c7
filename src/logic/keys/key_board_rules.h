#pragma once
// The rules of the keyboard settings dialog, on its working copy of the key map:
// which categories and commands it lists, what the four key boxes show, when a new
// key is refused, and the change file (differences from the catalogue) it saves and
// applies.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logic/keys/key_map_line.h"

namespace vorn {

inline constexpr std::u16string_view kKeyDiffFileName = u"VornCsv-KeyDiff.txt";

// The category names of the working copy in menu order: field 1 of the first line
// with each of the ids 1001, 1101, ... 1901 that it holds.
StringList keyBoardCategories(const StringList& keyMap);

// The lines of `keyMap` whose category is exactly `category`, in order.
StringList commandsOfCategory(const StringList& keyMap, std::u16string_view category);

// What the four key boxes show for a key text. `keyName` is the text with every
// "Shift", "Ctrl", "Alt" and "+" removed and blanks trimmed.
struct KeyBoxes {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    std::u16string keyName;
};
KeyBoxes keyBoxesFromKeyText(std::u16string_view keyText);

// The names the key box offers after its blank first item, in order (62 names).
const std::vector<std::u16string_view>& keyBoardKeyNames();

// The key text the boxes describe: the non-empty parts joined by "+".
std::u16string keyTextFromBoxes(std::u16string_view shift, std::u16string_view ctrl,
                                std::u16string_view alt, std::u16string_view key);

struct KeyAssignment {
    bool assigned = false;
    std::u16string message;  // why it was refused; empty when assigned
    std::u16string keyText;  // the key the command now has, when assigned
};

// Gives command `id` the key the boxes describe, unless a modifier is chosen without
// a key, the key is the command's own already, or another line holds it. An empty
// key is never refused: it removes the command's key. Texts are taken trimmed.
KeyAssignment ChangePresentKey(StringList& keyMap, std::u16string_view id,
                               std::u16string_view shift, std::u16string_view ctrl,
                               std::u16string_view alt, std::u16string_view key);

// The working-copy lines whose key text differs from the catalogue's for the same
// id, in working-copy order; lines of ids the catalogue lacks are left out.
StringList keyMapDifferences(const StringList& keyMap, const StringList& catalogue);

// Takes the key text of every change line into the first working-copy line with the
// same id; change lines of unknown ids are skipped. Refused, with `keyMap` left as it
// was, when a changed line would share its key with another line: the message names
// both commands.
std::optional<std::u16string> applyKeyMapDifferences(StringList& keyMap, const StringList& changes);

}  // namespace vorn
