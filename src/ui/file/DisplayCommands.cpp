/*
 * Carries out the menu choices that change how the file on display looks: character code, line
 * feed mark, file name, status bars, font, colours and CSV mode. A handler given the item's new
 * state corrects the check marks by hand, since choosing a checked item again would otherwise
 * leave its group with none. Accepted choices are stored first, and the display is then refreshed
 * from them. Choices that would rebuild the rows are refused while long work is running, and their
 * check marks put back.
 */
#include "ui/file/DisplayCommands.h"

#include <QAction>
#include <QTableView>

#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "logic/settings/side_files.h"
#include "logic/table/paging.h"
#include "ui/common/Dialogs.h"
#include "ui/common/MainWindowView.h"
#include "ui/common/QtText.h"
#include "ui/common/SettingsWrites.h"
#include "ui/common/StatusBars.h"
#include "ui/file/FileDisplay.h"
#include "ui/longwork/LongWork.h"
#include "ui/table/ListLook.h"
#include "ui/table/TableCommands.h"

namespace vornui {

namespace k = vorn::keys;

// The four references must outlive this object. listed_ is changed by the handlers, while file_ is
// only read.
DisplayCommands::DisplayCommands(MainWindowView& form, TableCommands& table,
                                 vorn::ListedLines& listed, const vorn::FileOnDisplay& file)
    : QObject(form.widget()), form_(form), table_(table), listed_(listed), file_(file) {}

// Unchecks the other items of the group as well, so chosen must belong to choice; an item from
// elsewhere would leave the group with nothing checked.
void DisplayCommands::checkInGroup(Choice choice, MenuId chosen) {
    for (MenuId id : choiceItems(choice))
        form_.menuItem(id)->setChecked(id == chosen);
}

void DisplayCommands::MenuReadClick(int index, bool nowChecked) {
    const MenuId item = readItem(index);
    // Undoing the toggle suits both cases: a newly chosen item goes back to unchecked, and the
    // current one, just unchecked by the click, is checked again.
    if (form_.longWork().refuses()) {
        form_.menuItem(item)->setChecked(!nowChecked);
        return;
    }
    if (!nowChecked) {
        // It was checked already: choosing it again does nothing.
        form_.menuItem(item)->setChecked(true);
        return;
    }
    checkInGroup(Choice::CharCode, item);
    form_.fileDisplay().SetLoadIndexFromMenu();
    // Without a file there is nothing to load again, but the check mark and the load index have
    // already been set.
    if (file_.StrLoadFileName.empty()) {
        return;
    }
    form_.fileDisplay()
        .LoadFile();  // the previous lines stay when it fails, shown from their first page
    // Worked out after the load, because the new character code may give another number of lines.
    const auto p =
        vorn::pageAfterLoad(listed_.IntMoveNum, static_cast<int>(file_.StrListLoadFile.size()));
    form_.fileDisplay().showPage(p.start, p.end);
    form_.list()->setFocus();
}

namespace {

// What a cell shows for a line feed with return-mark item `item` checked.
std::u16string returnMarkOf(MenuId item) {
    // An item that is neither of these two gives an empty mark.
    return item == MenuId::CsvListRetMarkRet  ? u"<Ret>"
           : item == MenuId::CsvListRetMarkLf ? u"<Lf>"
                                              : u"";
}

}  // namespace

// Takes the mark from the check marks, the reverse of RetMarkClick, and does not refresh the list.
// With nothing checked the mark is empty.
void DisplayCommands::takeReturnMarkFromMenu() {
    // The first checked item decides, should the settings have checked more than one.
    MenuId checked = MenuId::CsvListRetMarkNone;
    for (MenuId id : choiceItems(Choice::RetMark)) {
        if (form_.menuItem(id)->isChecked()) {
            checked = id;
            break;
        }
    }
    listed_.StrReturnMark = returnMarkOf(checked);
}

void DisplayCommands::RetMarkClick(MenuId item, bool nowChecked) {
    // Tested before the refusal, unlike in MenuReadClick. Only a newly checked item gets as far as
    // refuses, so unchecking it there is the right way back.
    if (!nowChecked) {
        form_.menuItem(item)->setChecked(true);
        return;
    }
    if (form_.longWork().refuses()) {
        form_.menuItem(item)->setChecked(false);
        return;
    }
    checkInGroup(Choice::RetMark, item);
    vorn::ListedLines& st = listed_;
    // Stored before either branch below, so that the texts are made with the new mark.
    st.StrReturnMark = returnMarkOf(item);
    if (st.BoolLoadAll) {
        // The all-lines command again, question included; a No keeps the old texts.
        table_.MenuCsvListLoadAllClick();
    } else {
        form_.fileDisplay().SetListData();
    }
}

// Does not ask whether long work is running: only the information display is updated, not the
// rows.
void DisplayCommands::FileNameClick(MenuId item, bool nowChecked) {
    if (!nowChecked) {
        form_.menuItem(item)->setChecked(true);
        return;
    }
    checkInGroup(Choice::FileName, item);
    form_.fileDisplay().InformationUpDate();
}

// The bar changes first and is saved afterwards. If the write fails, the bar stays as clicked for
// this run and the user is told.
void DisplayCommands::StatusBarVisibleClick(bool top, bool nowChecked) {
    form_.statusBars().setShown(top, nowChecked);
    const auto s = settingsWrites().now(
        top ? k::StatusBar::PositionTop : k::StatusBar::PositionBottom, nowChecked);
    if (s)
        dialogs().showMessage(form_.widget(), qs(s->message));
}

void DisplayCommands::MenuCsvListFontColorClick() {
    const auto choice = dialogs().chooseFont(
        form_.widget(),
        FontChoice{form_.listLook().FontDialog1Font, form_.listLook().FontDialog1Color});
    if (!choice)
        return;
    // Font and colour are stored before the apply calls, which get no arguments. The line number
    // column is fitted last, once the new font is in place.
    form_.listLook().FontDialog1Font = choice->font;
    form_.listLook().FontDialog1Color = choice->colour;
    form_.listLook().applyListFont();
    form_.listLook().applyListColours();
    form_.listLook().fitLineNumberColumn(true);
}

void DisplayCommands::MenuCsvListBackColorClick() {
    const auto c = dialogs().chooseColour(form_.widget(), form_.listLook().ColorDialog1Color);
    if (!c)
        return;
    form_.listLook().ColorDialog1Color = *c;
    form_.listLook().applyListColours();
}

// The new state is ignored, so choosing the checked item again sets the mode and refreshes the
// rows once more; checkInGroup restores its check mark.
void DisplayCommands::MenuCsvAutoClick(bool) {
    vorn::ListedLines& st = listed_;
    if (form_.longWork().refuses()) {
        // On refusal the check mark follows the mode still in force, not the click. This item
        // stands for each mode but CommaQuoted, so with CommaQuoted in force it is unchecked
        // again.
        form_.menuItem(MenuId::CsvAuto)
            ->setChecked(st.IntStrToCsvIndex != vorn::CsvMode::CommaQuoted);
        return;
    }
    checkInGroup(Choice::CsvMode, MenuId::CsvAuto);
    st.IntStrToCsvIndex = vorn::CsvMode::Automatic;
    form_.fileDisplay().SetListData();
}

void DisplayCommands::MenuCsvEx1Click(bool) {
    vorn::ListedLines& st = listed_;
    if (form_.longWork().refuses()) {
        // The opposite test to the one in MenuCsvAutoClick, so for a given mode just one of the
        // two items is due a check mark.
        form_.menuItem(MenuId::CsvEx1)
            ->setChecked(st.IntStrToCsvIndex == vorn::CsvMode::CommaQuoted);
        return;
    }
    checkInGroup(Choice::CsvMode, MenuId::CsvEx1);
    st.IntStrToCsvIndex = vorn::CsvMode::CommaQuoted;
    form_.fileDisplay().SetListData();
}

}  // namespace vornui
