#pragma once
// Highlighting: the three modes, the colours, the word file and the word viewer.
// The table model asks paint() for the colour and font of each cell.

#include <QObject>
#include <QVariant>

#include "logic/search/highlight_marks.h"
#include "ui/common/MenuItems.h"

namespace vorn {
class IniBatch;
class IniReader;
struct HighLightWords;
}  // namespace vorn

namespace vornui {

class MainWindowView;

class HighLightCommands : public QObject {
    Q_OBJECT
  public:
    HighLightCommands(MainWindowView& form, vorn::HighLightWords& words);

    // The word file named in the settings, its words read at the start; its name is
    // written at the end of the run.
    void read(const vorn::IniReader& ini);
    void write(vorn::IniBatch& batch) const;

    void MenuCsvListHiLightNoneClick();
    void MenuCsvListHiLightRowClick();
    void MenuCsvListHiLightColClick();
    void MenuCsvListHiligtFileClick();
    void MenuCsvListFontColorHilightRowClick();
    void MenuCsvListFontColorHilightColClick();
    void MenuCsvListHiligtFileShowClick();

    // The rows or the words changed (a build or a new word file): marks are found again.
    void marksChanged();
    // Foreground colour and font of a cell of the list for the mode in force.
    QVariant paint(int row, int column, int role) const;

  private:
    void chooseMode(MenuId item);
    const vorn::RowMarks& marksOf(int row) const;

    MainWindowView& form_;
    // Mutable for the matcher the paint builds the first time it needs one.
    vorn::HighLightWords& words_;
    mutable vorn::PaintedMarks marks_;
};

}  // namespace vornui
