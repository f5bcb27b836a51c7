#pragma once
// How the file is shown: the character code it is read with, the mark for a line
// feed inside a field, the caption's file name, the status bars, the list's font and
// colours and the CSV mode.

#include <QObject>

#include "ui/common/MenuItems.h"

namespace vorn {
struct FileOnDisplay;
struct ListedLines;
}  // namespace vorn

namespace vornui {

class MainWindowView;
class TableCommands;

class DisplayCommands : public QObject {
    Q_OBJECT
  public:
    // The return mark and the CSV mode of the menu are set in `listed`.
    DisplayCommands(MainWindowView& form, TableCommands& table, vorn::ListedLines& listed,
                    const vorn::FileOnDisplay& file);

    // Reloads the file with code `index` (0 detects it).
    void MenuReadClick(int index, bool nowChecked);
    void RetMarkClick(MenuId item, bool nowChecked);
    // The return mark as the menu's checks say, at the start.
    void takeReturnMarkFromMenu();
    void FileNameClick(MenuId item, bool nowChecked);
    void StatusBarVisibleClick(bool top, bool nowChecked);
    void MenuCsvListFontColorClick();
    void MenuCsvListBackColorClick();
    void MenuCsvAutoClick(bool nowChecked);
    void MenuCsvEx1Click(bool nowChecked);

  private:
    // Checks `chosen` and clears the rest of its group.
    void checkInGroup(Choice choice, MenuId chosen);

    MainWindowView& form_;
    TableCommands& table_;
    vorn::ListedLines& listed_;
    const vorn::FileOnDisplay& file_;
};

}  // namespace vornui
