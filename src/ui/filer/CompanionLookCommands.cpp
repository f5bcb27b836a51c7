/*
 * Gives the list either the companion viewer's font and colours, read from its settings file, or
 * the viewer's own. Start, the parameter dialog and the menu command all end in SetSameAsOlviView,
 * which takes the menu item's check mark as the only switch. That mark must therefore be corrected
 * for a missing file first, and the folder path must be set before the file is looked for.
 */
#include "ui/filer/CompanionLookCommands.h"

#include <QAction>
#include <QTableView>
#include <filesystem>

#include "logic/filer/companion_look.h"
#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "logic/state/viewer_state.h"
#include "ui/common/Dialogs.h"
#include "ui/common/MainWindowView.h"
#include "ui/common/QtText.h"
#include "ui/common/SettingsWrites.h"
#include "ui/common/SideFileTrouble.h"
#include "ui/table/ListLook.h"

namespace vornui {

namespace {
QAction* sameAsItem(MainWindowView& form) {
    return form.menuItem(MenuId::SameAsOlviView);
}
}  // namespace

CompanionLookCommands::CompanionLookCommands(MainWindowView& form, vorn::CompanionFolder& folder)
    : QObject(form.widget()), form_(form), folder_(folder) {}

void CompanionLookCommands::read(const vorn::IniReader& ini) {
    folder_.StrOlviFMPath = ini.read(vorn::keys::OlviFMFolder::Name);
    uncheckWhenMissing();
    SetSameAsOlviView();
}

// Bound to triggered, not toggled: a setChecked made by the code emits no triggered, so unchecking
// here cannot run the command again.
void CompanionLookCommands::wire() {
    connect(sameAsItem(form_), &QAction::triggered, this,
            &CompanionLookCommands::MenuSameAsOlviViewClick);
}

// The error_code overload does not throw; a path that cannot be examined counts as missing.
bool CompanionLookCommands::companionFileExists() const {
    std::error_code ec;
    return std::filesystem::is_regular_file(vorn::companionSettingsPath(folder_.StrOlviFMPath), ec);
}

void CompanionLookCommands::uncheckWhenMissing() {
    if (!companionFileExists()) {
        sameAsItem(form_)->setChecked(false);
    }
}

void CompanionLookCommands::MenuSameAsOlviViewClick() {
    QAction* item = sameAsItem(form_);
    // The item has toggled itself already; without the file it cannot be on.
    if (!companionFileExists()) {
        // Checked now means the click turned it on, so only that click gets the message.
        const bool wasOff = item->isChecked();
        item->setChecked(false);
        if (wasOff) {
            dialogs().showMessage(
                form_.widget(),
                QStringLiteral("olviFM.ini のファイルが無いのでチェックは無効です"));
        }
    }
    SetSameAsOlviView();
}

void CompanionLookCommands::SetSameAsOlviView() {
    const bool on = sameAsItem(form_)->isChecked();
    // Here rather than in the menu command alone: the look in force at start and after
    // the parameter dialog would otherwise be changed by the viewer's own colours.
    form_.menuItem(MenuId::CsvListFontColor)->setEnabled(!on);
    form_.menuItem(MenuId::CsvListBackColor)->setEnabled(!on);
    // Stored on every call, so a mark removed for a missing file is also stored as off.
    reportSideFile(form_.widget(), settingsWrites().now(vorn::keys::Csv::SameAsOlviView, on));
    if (!on) {
        form_.listLook().applyListFont();
        form_.listLook().applyListColours();
        return;
    }
    // A missing file reads as the four defaults, the fixed values of this case.
    const vorn::CompanionLook look =
        vorn::readCompanionLook(vorn::companionSettingsPath(folder_.StrOlviFMPath));
    // Starting from the list's present font keeps its size when the file gives none above 0, which
    // QFont would refuse.
    QFont font = form_.list()->font();
    font.setFamily(qs(look.fontName));
    if (look.fontSize > 0) {
        font.setPointSize(look.fontSize);
    }
    form_.listLook().setListFont(font);
    // A colour that is absent leaves the list's present one standing.
    if (look.textColour) {
        form_.listLook().setListColour(QPalette::Text, toQColor(*look.textColour));
    }
    if (look.backColour) {
        form_.listLook().setListColour(QPalette::Base, toQColor(*look.backColour));
    }
    if (look.error) {
        dialogs().showMessage(form_.widget(), qs(*look.error));
    }
}

}  // namespace vornui
