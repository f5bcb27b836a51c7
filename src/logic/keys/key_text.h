#pragma once
// Key texts ("Shift+Ctrl+Alt+F12") and the shortcut values menu items hold: the
// virtual-key code in the low byte plus 8192 (Shift), 16384 (Ctrl), 32768 (Alt).

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

using StringList = std::vector<std::u16string>;

inline constexpr int kShortCutShift = 8192;
inline constexpr int kShortCutCtrl = 16384;
inline constexpr int kShortCutAlt = 32768;

struct KeyName {
    std::u16string_view name;
    int code;  // Windows virtual-key code; punctuation as on the Japanese layout
};

// Every key name a key text may hold, each with its own code.
std::span<const KeyName> keyNameTable();

// The key name of a key text: every "Shift", "Ctrl", "Alt" and "+" removed, then
// blanks and control characters trimmed at both ends.
std::u16string keyNameOf(std::u16string_view keyText);

// Modifiers are found as case-sensitive substrings anywhere in the text, in any
// order; what is left after removing them and "+" and trimming must be a key name
// exactly, else the key code is 0 (the modifiers still count). "" gives 0.
int shortCutFromKeyText(std::u16string_view keyText);

// "Shift+", "Ctrl+", "Alt+" in this order, then the key name; empty for 0 and for
// any value whose key code has no name, since no key press can match it.
std::u16string keyTextFromShortCut(int value);

// What `SetShortCutNew` assigns: the key text of the first line of `keyMap` whose
// field 4 equals `id` exactly; 0 when there is none.
int shortCutForCommand(const StringList& keyMap, std::u16string_view id);

}  // namespace vorn
