#pragma once
// From the key map's shortcut values (virtual-key code + 8192 Shift + 16384 Ctrl +
// 32768 Alt) to the key sequences of Qt menu actions. Every window that binds keys
// from the key map file uses SetShortCutNew.

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <string_view>

#include "logic/state/viewer_state.h"

namespace vornui {

// The key sequences that a shortcut value stands for (Enter binds both Return keys);
// empty for 0 or a value without a known key.
QList<QKeySequence> keySequencesFromShortCut(int value);

// Looks up command `number` in `keyMap` and sets the item's shortcut from its key
// text, also when that is no key (which removes any shortcut the item had).
void SetShortCutNew(const vorn::StringList& keyMap, std::u16string_view number, QAction* item);
void setShortCutValue(QAction* item, int value);

}  // namespace vornui
