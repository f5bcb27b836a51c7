#pragma once
// How the file is shown: the character code it is read with, the mark for a line
// feed inside a field, the caption's file name, the status bars, the list's font and
// colours and the CSV mode.

#include <QObject>
#include <QStringList>

namespace vornui {

class MainWindowView;
class TableCommands;

// The character-code items in the order of the character-code index 0 ... 10.
const QStringList& readItems();
const QStringList& retMarkItems();
const QStringList& fileNameItems();

class DisplayCommands : public QObject {
    Q_OBJECT
  public:
    DisplayCommands(MainWindowView& form, TableCommands& table);

    // Reloads the file with code `index` (0 detects it).
    void MenuReadClick(int index, bool nowChecked);
    void RetMarkClick(const QString& item, bool nowChecked);
    void FileNameClick(const QString& item, bool nowChecked);
    void StatusBarVisibleClick(bool top, bool nowChecked);
    void MenuCsvListFontColorClick();
    void MenuCsvListBackColorClick();
    void MenuCsvAutoClick(bool nowChecked);
    void MenuCsvEx1Click(bool nowChecked);

  private:
    // Checks `chosen` and clears the rest of its group.
    void checkInGroup(const QStringList& group, const QString& chosen);

    MainWindowView& form_;
    TableCommands& table_;
};

}  // namespace vornui
