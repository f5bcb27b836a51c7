#pragma once
// The main window's keys: the catalogue from the menu captions, the start-up check of
// the key map file and the binding of the menu items, the keyboard settings dialog
// (after which the keys are bound anew from the key map file) and the help viewer.

#include <QObject>

class QTimer;

#include "logic/keys/key_map_file.h"
#include "logic/state/viewer_state.h"

namespace vornui {

class MainWindowView;

// Rebuilds the catalogue StrListKeyMapOriginal from the menu captions of the moment:
// ExeType 0 the olviFM key set, any other value the Notepad key set.
void InitKeyMap(MainWindowView& view, vorn::KeyMaps& keys, int ExeType);

class KeyCommands : public QObject {
    Q_OBJECT
  public:
    KeyCommands(MainWindowView& view, vorn::KeyMaps& keys);

    // Catalogue, start-up check of the key map file, binding; a key map file that was
    // reset is told a moment later.
    void bindKeysAtFirstShow();
    // Gives the menu items the shortcuts of `binding`; a failed read or write of the
    // key map file is shown when `reportErrors`.
    void applyKeyBinding(const vorn::KeyBinding& binding, bool reportErrors = true);

    void MenuCsvListKeyBoardClick();
    void MenuCsvListShowHelpClick();

  private:
    MainWindowView& view_;
    vorn::KeyMaps& keys_;
    QTimer* resetNotice_;
};

}  // namespace vornui
