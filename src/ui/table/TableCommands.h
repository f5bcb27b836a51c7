#pragma once
// The list's all-lines display, column widths and header captions. Their long loops
// run on the long-work runner, so progress shows and Esc stops them.

#include <QObject>
#include <Qt>

class QComboBox;

#include "logic/table/column_fit.h"
#include "logic/table/page_builder.h"
#include "ui/table/CsvTableModel.h"

namespace vornui {

class MainWindowView;

class TableCommands : public QObject {
    Q_OBJECT
  public:
    // `rowsBox`: the page-rows box, which the all-lines display disables. It sets how
    // the lines are listed and cut; it reads the file on display.
    TableCommands(MainWindowView& form, QComboBox& rowsBox, vorn::ListedLines& listed,
                  const vorn::FileOnDisplay& file);

    void MenuCsvListLoadAllClick();
    void MenuCsvListFitColumnWidthClick();
    // The current column only, by the same rule.
    void MenuCsvListFitThisColumnClick();
    void MenuAddHeaderClick();
    void MenuInitHeaderClick();
    void ComboBox2Change(int index);

    // The all-lines build behind SetListData, with progress in panels 2 to 4; Esc stops
    // it (the build then says `stopped`).
    // `state`: the file display's, which the build fills.
    vorn::PageBuild buildAllLines(vorn::ViewerState& state);
    // In the all-lines display the page commands move the selection as these keys do.
    void postListKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

  private:
    // Every field column for `only` < 1.
    void fitColumns(int only);
    // Measures the cells `widest` keeps (rows `held` served meanwhile) with the list's
    // font, then sets the widths of the columns.
    void measureColumns(vorn::WidestCells widest, CsvTableModel::HeldRows held, int only);
    void headerFrame(bool fromRow);
    // The CSV mode and its menu checks.
    void setCsvMode(vorn::CsvMode mode);
    void repaintBars();

    MainWindowView& form_;
    QComboBox& rowsBox_;
    vorn::ListedLines& listed_;
    const vorn::FileOnDisplay& file_;
};

}  // namespace vornui
