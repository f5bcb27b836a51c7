#pragma once
// Moving through the file a page at a time: first, previous, next and last page, the
// number of rows a page holds, and the go-to-line dialog. In the all-lines display the
// page commands move the selection as the list's own keys do.

#include <QObject>
#include <Qt>
#include <functional>
#include <optional>

#include "logic/table/paging.h"

namespace vorn {
struct FileOnDisplay;
struct ListedLines;
}  // namespace vorn

namespace vornui {

class MainWindowView;
class TableCommands;

class PagingCommands : public QObject {
    Q_OBJECT
  public:
    // The rows a page holds are its own; it reads the page and the file on display.
    PagingCommands(MainWindowView& form, TableCommands& table, vorn::ListedLines& listed,
                   const vorn::FileOnDisplay& file);

    void MenuCsvListTopClick();
    void MenuCsvListPrevClick();
    void MenuCsvListNextClick();
    void MenuCsvListEndClick();
    void MenuCsvListJumpClick();
    // Shows line `number` (1-based; clamped to the file) as the go-to-line dialog does.
    void goToLine(int number);
    void ComboBox1Change(int index);
    // Selects row r and scrolls it near the middle of the list.
    void centreOnRow(int row);

  private:
    // A page command: in the all-lines display the list's own key, else `page`.
    void turn(Qt::Key allLinesKey, Qt::KeyboardModifiers modifiers,
              const std::function<std::optional<vorn::PageWindow>(vorn::PageWindow cur, int n,
                                                                  int count)>& page);

    MainWindowView& form_;
    TableCommands& table_;
    vorn::ListedLines& listed_;
    const vorn::FileOnDisplay& file_;
};

}  // namespace vornui
