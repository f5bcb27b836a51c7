#pragma once
// Copying from the list to the clipboard: the current row as its line of the file, the
// current cell's whole text, every row shown, and a selection of several rows or a block
// of cells as tab-separated text for a spreadsheet. The list's selection stays as it is.

#include <QObject>

namespace vorn {
struct FileOnDisplay;
struct ListedLines;
}  // namespace vorn

namespace vornui {

class LongWork;
class MainWindowView;

class CopyCommands : public QObject {
    Q_OBJECT
  public:
    // `work` runs the copy of many rows in slices.
    // It reads the file on display and how the list cuts its lines.
    CopyCommands(MainWindowView& view, LongWork& work, const vorn::FileOnDisplay& file,
                 const vorn::ListedLines& listed);

    // The line end between the rows of a copy: the platform's own.
    static QString lineEnd();

    // One selected row as its line of the file; several rows or a block of cells as
    // MenuCsvListCopySelectionClick copies them.
    void MenuCsvListCopyLineClick();
    void MenuCsvListCopyCellClick();
    void MenuCsvListCopyAllClick();
    // The selection as tab-separated text: of whole rows their fields, of a block its
    // cells (column "No" as its line number), the fields as the file holds them.
    void MenuCsvListCopySelectionClick();

  private:
    MainWindowView& view_;
    LongWork& work_;
    const vorn::FileOnDisplay& file_;
    const vorn::ListedLines& listed_;
};

}  // namespace vornui
