#include "logic/keys/key_board_rules.h"

#include <algorithm>

#include "logic/keys/key_text.h"

namespace vorn {

namespace {

// Removes control characters such as tabs and line ends as well as blanks, since they all lie at
// or below U+0020. The full-width blank U+3000 stays. The result is a view into the caller's text.
std::u16string_view trim(std::u16string_view s) {
    while (!s.empty() && s.front() <= u' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() <= u' ')
        s.remove_suffix(1);
    return s;
}

// Gives an iterator so that the caller can replace the line; end() means that no line has the id.
StringList::iterator findId(StringList& keyMap, std::u16string_view id) {
    return std::find_if(keyMap.begin(), keyMap.end(), [id](const std::u16string& line) {
        return splitKeyMapLine(line).id == id;
    });
}

const std::u16string* findIdIn(const StringList& keyMap, std::u16string_view id) {
    for (const auto& line : keyMap) {
        if (splitKeyMapLine(line).id == id)
            return &line;
    }
    return nullptr;
}

}  // namespace

StringList keyBoardCategories(const StringList& keyMap) {
    StringList out;
    // 1901 names no category: the list ends with the help menu.
    for (std::u16string_view id : {u"1001", u"1101", u"1201", u"1301", u"1401", u"1501", u"1601",
                                   u"1701", u"1801", u"1901"}) {
        // An id that the map lacks is skipped, so a category is listed only if its first command
        // is there. The name comes from the map's own line, which commandsOfCategory then matches
        // exactly.
        if (const std::u16string* line = findIdIn(keyMap, id)) {
            out.emplace_back(splitKeyMapLine(*line).category);
        }
    }
    return out;
}

StringList commandsOfCategory(const StringList& keyMap, std::u16string_view category) {
    StringList out;
    for (const auto& line : keyMap) {
        if (splitKeyMapLine(line).category == category)
            out.push_back(line);
    }
    return out;
}

// The modifiers are searched for anywhere in the text and in this spelling only, so "Ctrl+Shift+A"
// and "Shift+Ctrl+A" tick the same boxes.
KeyBoxes keyBoxesFromKeyText(std::u16string_view keyText) {
    KeyBoxes b;
    b.shift = keyText.find(u"Shift") != std::u16string_view::npos;
    b.ctrl = keyText.find(u"Ctrl") != std::u16string_view::npos;
    b.alt = keyText.find(u"Alt") != std::u16string_view::npos;
    b.keyName = keyNameOf(keyText);
    return b;
}

const std::vector<std::u16string_view>& keyBoardKeyNames() {
    static const std::vector<std::u16string_view> names = [] {
        std::vector<std::u16string_view> n = {u"0", u"1", u"2", u"3", u"4",
                                              u"5", u"6", u"7", u"8", u"9"};
        // Must be static: the views made from it outlive this lambda. They are one unit long and
        // not zero-terminated.
        static const char16_t letters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        for (std::size_t i = 0; i < 26; ++i) {
            n.emplace_back(&letters[i], 1);
        }
        for (std::u16string_view f : {u"F1", u"F2", u"F3", u"F4", u"F5", u"F6", u"F7", u"F8", u"F9",
                                      u"F10", u"F11", u"F12"}) {
            n.push_back(f);
        }
        for (std::u16string_view k : {u"Esc", u"Enter", u"Tab", u"Up", u"Down", u"Left", u"Right",
                                      u"Home", u"End", u"PgUp", u"PgDn", u"Ins", u"Del", u"BkSp"}) {
            n.push_back(k);
        }
        return n;
    }();
    return names;
}

// The fixed order Shift, Ctrl, Alt, key gives one combination one spelling, which the text
// comparisons in ChangePresentKey rely on. Empty parts leave no stray "+": "Shift", "", "", "F3"
// gives "Shift+F3".
std::u16string keyTextFromBoxes(std::u16string_view shift, std::u16string_view ctrl,
                                std::u16string_view alt, std::u16string_view key) {
    std::u16string text;
    for (std::u16string_view part : {shift, ctrl, alt, key}) {
        part = trim(part);
        if (part.empty())
            continue;
        if (!text.empty())
            text += u'+';
        text += part;
    }
    return text;
}

KeyAssignment ChangePresentKey(StringList& keyMap, std::u16string_view id,
                               std::u16string_view shift, std::u16string_view ctrl,
                               std::u16string_view alt, std::u16string_view key) {
    KeyAssignment out;
    // Comes first, because the joined text of a lone modifier, such as "Ctrl", would otherwise
    // pass as a key.
    if (trim(key).empty() && !(trim(shift).empty() && trim(ctrl).empty() && trim(alt).empty())) {
        out.message = u"Shift,Ctrl,Altのキーが設定されていますが\r\nキーが設定されていません";
        return out;
    }
    const std::u16string newKey = keyTextFromBoxes(shift, ctrl, alt, key);
    const auto own = findId(keyMap, id);
    // Has to precede the scan below, which would also meet the command's own line and report the
    // key as used by another.
    if (!newKey.empty() && own != keyMap.end() && splitKeyMapLine(*own).keyText == newKey) {
        out.message = u"同一の設定です";
        return out;
    }
    // An empty key skips the scan, since it would match every line that has no key.
    if (!newKey.empty()) {
        for (const auto& line : keyMap) {
            const KeyMapLineFields f = splitKeyMapLine(line);
            if (f.keyText == newKey) {
                out.message = u"「" + std::u16string(f.category) +
                              u"」\r\nで既に使用済みですので設定できません";
                return out;
            }
        }
    }
    if (own == keyMap.end()) {
        return out;  // no command to change: nothing is refused, nothing happens
    }
    *own = joinKeyMapLine(splitKeyMapLine(*own), newKey);
    out.assigned = true;
    out.keyText = newKey;
    return out;
}

// A removed key counts as a difference too: if the catalogue has "F" and the map has an empty
// text, the line is kept, so the removal is carried along.
StringList keyMapDifferences(const StringList& keyMap, const StringList& catalogue) {
    StringList out;
    for (const auto& line : keyMap) {
        const KeyMapLineFields f = splitKeyMapLine(line);
        const bool differs = std::any_of(catalogue.begin(), catalogue.end(), [&f](const auto& c) {
            const KeyMapLineFields o = splitKeyMapLine(c);
            return o.id == f.id && o.keyText != f.keyText;
        });
        if (differs)
            out.push_back(line);
    }
    return out;
}

std::optional<std::u16string> applyKeyMapDifferences(StringList& keyMap,
                                                     const StringList& changes) {
    // The changes go into a copy, and keyMap is replaced only after the check has passed. As the
    // check runs after all of them, two commands can swap keys, for example F and V, without being
    // refused halfway.
    StringList result = keyMap;
    std::vector<bool> changed(result.size(), false);
    for (const auto& change : changes) {
        const KeyMapLineFields c = splitKeyMapLine(change);
        const auto at = findId(result, c.id);
        if (at != result.end()) {
            std::u16string line = joinKeyMapLine(splitKeyMapLine(*at), c.keyText);
            if (line != *at) {
                // Only lines whose text really changes are marked, so a clash that was already in
                // the map does not block unrelated changes.
                changed[static_cast<std::size_t>(at - result.begin())] = true;
                *at = std::move(line);
            }
        }
    }
    // Two items with one shortcut: the menus run neither. Keys compare as bound, so
    // that Ctrl+Shift+A meets Shift+Ctrl+A; a value without a key code matches no key.
    std::vector<int> values;
    values.reserve(result.size());
    for (const auto& line : result)
        values.push_back(shortCutFromKeyText(splitKeyMapLine(line).keyText));
    for (std::size_t i = 0; i < result.size(); ++i) {
        // The low byte holds the key code; lines without one may share a value freely.
        if (!changed[i] || (values[i] & 0xFF) == 0)
            continue;
        for (std::size_t j = 0; j < result.size(); ++j) {
            if (j == i || values[j] != values[i])
                continue;
            // The smaller index goes first, so the message names the commands in map order
            // whichever of them was changed.
            const KeyMapLineFields a = splitKeyMapLine(result[std::min(i, j)]);
            const KeyMapLineFields b = splitKeyMapLine(result[std::max(i, j)]);
            return u"「" + std::u16string(a.caption) + u"」と「" + std::u16string(b.caption) +
                   u"」\r\nが同じキー (" + keyTextFromShortCut(values[i]) +
                   u") になるので反映できません";
        }
    }
    keyMap = std::move(result);
    return std::nullopt;
}

}  // namespace vorn
