#pragma once
// The list's all-lines display, column widths and header captions. The long loops
// here let window events run so progress shows; while one runs, no command may
// rebuild the list (busy()).

#include <QElapsedTimer>
#include <QObject>
#include <Qt>

class QComboBox;

#include "logic/table/page_builder.h"

namespace vornui {

class MainWindowView;

class TableCommands : public QObject {
    Q_OBJECT
  public:
    // `rowsBox`: the page-rows box, which the all-lines display disables.
    TableCommands(MainWindowView& form, QComboBox& rowsBox);

    void MenuCsvListLoadAllClick();
    void MenuCsvListFitColumnWidthClick();
    // The current column only, by the same rule.
    void MenuCsvListFitThisColumnClick();
    void MenuAddHeaderClick();
    void MenuInitHeaderClick();
    void ComboBox2Change(int index);

    // The all-lines build behind SetListData, with progress in panels 2 to 4.
    vorn::PageBuild buildAllLines();
    // In the all-lines display the page commands move the selection as these keys do.
    void postListKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // True while a build, a fit or a caption change is running.
    bool busy() const { return busy_ > 0; }

  private:
    friend class BusyScope;
    // Every field column for `only` < 1.
    void fitColumns(int only);
    void headerFrame(bool fromRow);
    // Lets timers and paints run (not user input), at most every few milliseconds
    // unless `now`.
    void letEventsRun(bool now = false);
    void repaintBars();

    MainWindowView& form_;
    QComboBox& rowsBox_;
    int busy_ = 0;
    QElapsedTimer sinceEvents_;
};

}  // namespace vornui
