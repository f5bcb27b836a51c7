#pragma once
// Copying from the list to the clipboard: the current row as its line of the file, the
// current cell's whole text, and every row shown. The list's selection stays as it is.

#include <QObject>

namespace vornui {

class LongWork;
class MainWindowView;

class CopyCommands : public QObject {
    Q_OBJECT
  public:
    // `work` runs the copy of many rows in slices.
    CopyCommands(MainWindowView& view, LongWork& work);

    // The line end between the rows of a copy: the platform's own.
    static QString lineEnd();

    void MenuCsvListCopyLineClick();
    void MenuCsvListCopyCellClick();
    void MenuCsvListCopyAllClick();

  private:
    MainWindowView& view_;
    LongWork& work_;
};

}  // namespace vornui
