/*
 * Turns one shortcut number into Qt key sequences and puts them on a menu action. The low byte is
 * translated to a Qt key, the higher bits to modifiers, and a number that yields no key becomes an
 * empty list, which clears the action's shortcuts.
 */
#include "ui/keys/ShortCutBinding.h"

#include "logic/keys/key_text.h"

namespace vornui {

namespace {

// Windows virtual-key codes to Qt keys; punctuation as the Japanese layout places it.
int qtKeyOf(int vk) {
    // Digits, letters and function keys run without gaps in both numberings, so an offset is
    // enough: 67 gives Key_A + 2, which is Key_C.
    if (vk >= 48 && vk <= 57)
        return Qt::Key_0 + (vk - 48);
    if (vk >= 65 && vk <= 90)
        return Qt::Key_A + (vk - 65);
    if (vk >= 112 && vk <= 123)
        return Qt::Key_F1 + (vk - 112);
    switch (vk) {
        case 32:
            return Qt::Key_Space;
        case 27:
            return Qt::Key_Escape;
        case 13:
            return Qt::Key_Return;
        case 9:
            return Qt::Key_Tab;
        case 38:
            return Qt::Key_Up;
        case 40:
            return Qt::Key_Down;
        case 37:
            return Qt::Key_Left;
        case 39:
            return Qt::Key_Right;
        case 36:
            return Qt::Key_Home;
        case 35:
            return Qt::Key_End;
        case 33:
            return Qt::Key_PageUp;
        case 34:
            return Qt::Key_PageDown;
        case 45:
            return Qt::Key_Insert;
        case 46:
            return Qt::Key_Delete;
        case 8:
            return Qt::Key_Backspace;
        case 188:
            return Qt::Key_Comma;
        case 190:
            return Qt::Key_Period;
        case 191:
            return Qt::Key_Slash;
        case 187:
            return Qt::Key_Semicolon;
        case 186:
            return Qt::Key_Colon;
        case 221:
            return Qt::Key_BracketRight;
        case 192:
            return Qt::Key_At;
        case 219:
            return Qt::Key_BracketLeft;
        case 189:
            return Qt::Key_Minus;
        case 222:
            return Qt::Key_AsciiCircum;
        case 220:
            return Qt::Key_Backslash;
        default:
            // Zero stands for "no key" and is what keySequencesFromShortCut tests for.
            return 0;
    }
}

}  // namespace

QList<QKeySequence> keySequencesFromShortCut(int value) {
    // The modifier values lie above the low byte, so the mask leaves the key alone: 16451 is 16384
    // + 67, which gives Ctrl+C.
    const int key = qtKeyOf(value & 0xFF);
    // A negative value must be refused by its sign, because its low byte can look like a key: -191
    // & 0xFF is 65, the letter A. A modifier alone, such as 8192, has low byte 0 and also ends
    // here.
    if (value <= 0 || key == 0) {
        return {};
    }
    Qt::KeyboardModifiers mods;
    if (value & vorn::kShortCutShift)
        mods |= Qt::ShiftModifier;
    if (value & vorn::kShortCutCtrl)
        mods |= Qt::ControlModifier;
    if (value & vorn::kShortCutAlt)
        mods |= Qt::AltModifier;
    QList<QKeySequence> out{QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(key)))};
    if (key == Qt::Key_Return) {
        // Qt reports the keypad's Enter as a key of its own with the keypad modifier, so it needs
        // a second sequence. 8205 (8192 + 13) gives Shift with Return and Shift with keypad Enter.
        out << QKeySequence(QKeyCombination(mods | Qt::KeypadModifier, Qt::Key_Enter));
    }
    return out;
}

void setShortCutValue(QAction* item, int value) {
    if (item != nullptr) {
        item->setShortcuts(keySequencesFromShortCut(value));
    }
}

void SetShortCutNew(const vorn::StringList& keyMap, std::u16string_view number, QAction* item) {
    setShortCutValue(item, vorn::shortCutForCommand(keyMap, number));
}

}  // namespace vornui
