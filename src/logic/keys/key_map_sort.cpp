/*
 * Orders key map lines by the key they hold. Each line's key text picks one of nine groups by its
 * modifiers, and within a group a sort key built from the same text decides. Grouping comes first
 * and flattening second, with the lines copied along whole. The modifier tests for group and sort
 * key look for the same words, so all lines of one group share the same number prefix and only the
 * key name orders them.
 */
#include "logic/keys/key_map_sort.h"

#include <algorithm>

#include "logic/common/ascii_case.h"

namespace vorn {

namespace {

bool has(std::u16string_view text, std::u16string_view word) {
    return text.find(word) != std::u16string_view::npos;
}

}  // namespace

int keyModifierGroup(std::u16string_view keyText) {
    if (keyText.empty())
        return 0;
    const bool shift = has(keyText, u"Shift+");
    const bool ctrl = has(keyText, u"Ctrl+");
    const bool alt = has(keyText, u"Alt+");
    if (shift) {
        if (ctrl)
            return alt ? 5 : 3;
        return alt ? 4 : 2;
    }
    if (ctrl)
        return alt ? 7 : 6;
    return alt ? 8 : 1;
}

std::u16string keyMapSortKey(std::u16string_view keyText) {
    // The number runs from 1000 to 1111, so it is always four digits and the names start at the
    // same offset. "Ctrl+Shift+F1" gives 1000 + 100 + 10 and the sort key "1110F1".
    const int number = 1000 + (has(keyText, u"Shift+") ? 100 : 0) +
                       (has(keyText, u"Ctrl+") ? 10 : 0) + (has(keyText, u"Alt+") ? 1 : 0);
    std::u16string key;
    for (char c : std::to_string(number))
        key += static_cast<char16_t>(c);
    std::u16string name(keyText);
    for (std::u16string_view word : {u"Shift+", u"Ctrl+", u"Alt+", u" "}) {
        for (auto at = name.find(word); at != std::u16string::npos; at = name.find(word, at)) {
            name.erase(at, word.size());
        }
    }
    return key + name;
}

int CompareKeyMapLines(std::u16string_view lineA, std::u16string_view lineB) {
    const std::u16string a = keyMapSortKey(splitKeyMapLine(lineA).keyText);
    const std::u16string b = keyMapSortKey(splitKeyMapLine(lineB).keyText);
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Digits compare as characters, not as numbers, so F10 comes before F2.
        const int d = static_cast<int>(upperAscii(a[i])) - static_cast<int>(upperAscii(b[i]));
        if (d != 0)
            return d;
    }
    // Reached when one sort key is a prefix of the other: F1 comes before F12.
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

KeyMapGroups GetKeySort1(const StringList& lines) {
    KeyMapGroups groups;
    for (const auto& line : lines) {
        // keyModifierGroup returns 0 to 8, which matches the nine groups; a new group number needs
        // a larger KeyMapGroups.
        groups[static_cast<std::size_t>(keyModifierGroup(splitKeyMapLine(line).keyText))].push_back(
            line);
    }
    // Group 0 is skipped because its key texts are all empty and there is nothing to sort by.
    for (std::size_t g = 1; g < groups.size(); ++g) {
        // Stable, so that lines with equal keys keep their file order.
        std::stable_sort(groups[g].begin(), groups[g].end(),
                         [](const std::u16string& a, const std::u16string& b) {
                             return CompareKeyMapLines(a, b) < 0;
                         });
    }
    return groups;
}

StringList sortedKeyMapLines(const KeyMapGroups& groups) {
    StringList out;
    for (std::size_t g : {1, 2, 3, 4, 5, 6, 7, 8, 0}) {
        out.insert(out.end(), groups[g].begin(), groups[g].end());
    }
    return out;
}

}  // namespace vorn
