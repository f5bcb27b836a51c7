/*
 * Translates between key texts and shortcut numbers through one name table. Reading a text
 * collects the modifiers, strips them and looks up what is left; writing masks out the code, finds
 * its name and puts the modifiers in front. A command's shortcut is found by splitting key map
 * lines until the id matches, then reading that line's key text.
 */
#include "logic/keys/key_text.h"

#include "logic/keys/key_map_line.h"

namespace vorn {

namespace {

// Both directions search this table from the top and stop at the first match, so a repeated name
// or code would hide the later entry.
constexpr KeyName kKeyNames[] = {
    {u"0", 48},     {u"1", 49},     {u"2", 50},     {u"3", 51},    {u"4", 52},    {u"5", 53},
    {u"6", 54},     {u"7", 55},     {u"8", 56},     {u"9", 57},    {u"A", 65},    {u"B", 66},
    {u"C", 67},     {u"D", 68},     {u"E", 69},     {u"F", 70},    {u"G", 71},    {u"H", 72},
    {u"I", 73},     {u"J", 74},     {u"K", 75},     {u"L", 76},    {u"M", 77},    {u"N", 78},
    {u"O", 79},     {u"P", 80},     {u"Q", 81},     {u"R", 82},    {u"S", 83},    {u"T", 84},
    {u"U", 85},     {u"V", 86},     {u"W", 87},     {u"X", 88},    {u"Y", 89},    {u"Z", 90},
    {u"F1", 112},   {u"F2", 113},   {u"F3", 114},   {u"F4", 115},  {u"F5", 116},  {u"F6", 117},
    {u"F7", 118},   {u"F8", 119},   {u"F9", 120},   {u"F10", 121}, {u"F11", 122}, {u"F12", 123},
    {u"Space", 32}, {u"Esc", 27},   {u"Enter", 13}, {u"Tab", 9},   {u"Up", 38},   {u"Down", 40},
    {u"Left", 37},  {u"Right", 39}, {u"Home", 36},  {u"End", 35},  {u"PgUp", 33}, {u"PgDn", 34},
    {u"Ins", 45},   {u"Del", 46},   {u"BkSp", 8},   {u",", 188},   {u".", 190},   {u"/", 191},
    {u";", 187},    {u":", 186},    {u"]", 221},    {u"@", 192},   {u"[", 219},   {u"-", 189},
    {u"^", 222},    {u"\\", 220},
};

// The three modifier bits lie above the low byte, so they never collide with a key code.
constexpr int kModifierMask = kShortCutShift | kShortCutCtrl | kShortCutAlt;

void removeAll(std::u16string& text, std::u16string_view word) {
    for (auto at = text.find(word); at != std::u16string::npos; at = text.find(word, at)) {
        text.erase(at, word.size());
    }
}

// Blanks and control characters, as a trim of key texts takes them.
bool trimmed(char16_t c) {
    return c <= u' ';
}

}  // namespace

std::span<const KeyName> keyNameTable() {
    return kKeyNames;
}

std::u16string keyNameOf(std::u16string_view keyText) {
    std::u16string name(keyText);
    // Since every "+" goes, no name in the table may contain one, nor any of the three modifier
    // words.
    for (std::u16string_view word : {u"Shift", u"Ctrl", u"Alt", u"+"}) {
        removeAll(name, word);
    }
    std::u16string_view core = name;
    while (!core.empty() && trimmed(core.front()))
        core.remove_prefix(1);
    while (!core.empty() && trimmed(core.back()))
        core.remove_suffix(1);
    return std::u16string(core);
}

int shortCutFromKeyText(std::u16string_view keyText) {
    int modifiers = 0;
    // The bare word is enough here, while keyModifierGroup wants the "+" as well: "ShiftF1" gives
    // 8192 + 112 = 8304 but sorts as a key without modifier.
    if (keyText.find(u"Shift") != std::u16string_view::npos)
        modifiers += kShortCutShift;
    if (keyText.find(u"Ctrl") != std::u16string_view::npos)
        modifiers += kShortCutCtrl;
    if (keyText.find(u"Alt") != std::u16string_view::npos)
        modifiers += kShortCutAlt;

    const std::u16string core = keyNameOf(keyText);
    int code = 0;
    for (const auto& k : kKeyNames) {
        // The match is exact, case included: "Ctrl+f1" finds no name and gives 16384 alone.
        if (k.name == core) {
            code = k.code;
            break;
        }
    }
    // Each modifier is added at most once, however often its word occurs, so the sum sets separate
    // bits.
    return code + modifiers;
}

std::u16string keyTextFromShortCut(int value) {
    // Any bit outside the modifiers and the low byte makes the value unusable. 24699 passes: 8192
    // + 16384 + 123 becomes "Shift+Ctrl+F12".
    if (value <= 0 || (value & ~(kModifierMask | 0xFF)) != 0) {
        return {};
    }
    const int code = value & 0xFF;
    for (const auto& k : kKeyNames) {
        if (k.code != code)
            continue;
        std::u16string text;
        if (value & kShortCutShift)
            text += u"Shift+";
        if (value & kShortCutCtrl)
            text += u"Ctrl+";
        if (value & kShortCutAlt)
            text += u"Alt+";
        text += k.name;
        return text;
    }
    return {};
}

int shortCutForCommand(const StringList& keyMap, std::u16string_view id) {
    for (const auto& line : keyMap) {
        const KeyMapLineFields f = splitKeyMapLine(line);
        // Case matters here, unlike in GetFunctionList. The first matching line decides even when
        // its key text is empty, which gives 0.
        if (f.id == id) {
            return shortCutFromKeyText(f.keyText);
        }
    }
    return 0;
}

}  // namespace vorn
