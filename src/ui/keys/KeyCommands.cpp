/*
 * Connects the key map with the main window's menu: captions go in to make the catalogue,
 * shortcuts come out onto the menu items. At first show the catalogue is built, the key map file
 * checked and the keys bound; after the settings dialog only the binding is repeated. Both paths
 * end in applyKeyBinding, the one place here that sets shortcuts.
 */
#include "ui/keys/KeyCommands.h"

#include <QAction>
#include <QTableView>
#include <QTimer>

#include "logic/keys/command_catalogue.h"
#include "ui/common/Dialogs.h"
#include "ui/common/MainWindowView.h"
#include "ui/common/QtText.h"
#include "ui/common/SideFileTrouble.h"
#include "ui/keys/ShortCutBinding.h"
#include "ui/keys/TFormHelp.h"
#include "ui/keys/TFormKeyBoard.h"

namespace vornui {

void InitKeyMap(MainWindowView& view, vorn::KeyMaps& keys, int ExeType) {
    keys.StrListKeyMapOriginal = vorn::InitKeyMap(ExeType, [&view](std::u16string_view name) {
        // A name the menu does not have gives an empty caption instead of a null access.
        QAction* a = view.menuItem(qs(name));
        return a ? u16(a->text()) : std::u16string();
    });
}

KeyCommands::KeyCommands(MainWindowView& view, vorn::KeyMaps& keys)
    : QObject(view.widget()),
      view_(view),
      keys_(keys),
      resetNotice_(
          deferredNotice(this, view.widget(), 1000,
                         QStringLiteral("キーボード設定内容が変更になったので初期化しました"),
                         QStringLiteral("Timer3"))) {}

void KeyCommands::bindKeysAtFirstShow() {
    InitKeyMap(view_, keys_, 0);
    vorn::KeyMaps& st = keys_;
    // The check follows InitKeyMap so that it sees the new catalogue, and the binding and the
    // BoolKeyMapSame test below come after the check.
    const vorn::KeyMapCheckOutcome check = vorn::startupKeyMapCheck(st, vorn::keyMapFilePath());
    reportSideFile(view_.widget(), check.error);
    // A failed read or write of the key map file is shown unless already reported.
    applyKeyBinding(vorn::SetShortCutKey(st.StrListKeyMap, vorn::keyMapFilePath()), !check.error);
    if (!st.BoolKeyMapSame)
        resetNotice_->start();
}

void KeyCommands::applyKeyBinding(const vorn::KeyBinding& binding, bool reportErrors) {
    if (reportErrors) {
        reportSideFile(view_.widget(), binding.error);
    }
    // Without `bind` the menu items keep the shortcuts they have.
    if (!binding.bind) {
        return;
    }
    for (const auto& b : binding.shortCuts) {
        // An unknown menu item arrives as null, which setShortCutValue ignores.
        setShortCutValue(view_.menuItem(qs(b.menuItem)), b.shortCut);
    }
}

void KeyCommands::MenuCsvListKeyBoardClick() {
    {
        TFormKeyBoard dlg(view_, keys_);
        dlg.exec();
    }
    // Whatever closed the dialog: the file is what holds the keys now.
    vorn::KeyMaps& st = keys_;
    // Done whatever exec() returned, since the dialog can write the file before it is closed, by
    // initialise or apply.
    applyKeyBinding(vorn::rebindAfterKeyBoardDialog(st.StrListKeyMap, st.StrListKeyMapOriginal,
                                                    vorn::keyMapFilePath()));
    view_.list()->setFocus();
}

void KeyCommands::MenuCsvListShowHelpClick() {
    {
        TFormHelp help(view_.widget());
        help.exec();
    }
    view_.list()->setFocus();
}

}  // namespace vornui
