#pragma once
// The filter and sort display: only the rows that hold the search word (found by the
// rules and options of the search, in any cell or in one column), or only those without it, and the
// rows sorted by the current column; either, or both, with the file's line numbers. It lies over
// the page or the all-lines display; leaving the filter returns to the line the list was on,
// leaving the sort keeps the line. The long passes over the lines run in slices (LongWork), with
// progress; Esc stops them.

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "logic/state/row_view.h"

class QComboBox;

namespace vorn {
struct ListedLines;
struct ViewerState;
}  // namespace vorn

namespace vornui {

class LongWork;
class MainWindowView;

class RowViewCommands : public QObject {
    Q_OBJECT
  public:
    // `rowsBox`: the page-rows box, which has nothing to do while the display is on.
    // The row view is its own, and the page it puts the line on when the sort ends;
    // the filter and the sort read the shown file through `shown`.
    struct State {
        vorn::RowView& rows;
        vorn::ListedLines& listed;
        const vorn::ViewerState& shown;
    };
    RowViewCommands(MainWindowView& view, LongWork& work, QComboBox& rowsBox, State state);

    // Filters by the stored search word, or leaves the filter display when it is on.
    void MenuCsvListFilterClick();
    // The same keeping the rows whose current column holds the word (from column "No",
    // any column), or the rows that do not hold it.
    void MenuCsvListFilterColumnClick();
    void MenuCsvListFilterNotClick();
    // Keeps the rows whose field `column` (0-based) holds `word` (a text, not a pattern),
    // by the other search options.
    void filterColumnBy(std::u16string word, int column);
    // Keeps the rows whose current column holds the current cell's text as the list
    // shows it.
    void MenuCsvListFilterByCellClick();
    // Esc in the list: leaves the filter display; false when none is on.
    bool leaveFilter();
    // Sorts the rows shown by the current column (column "No": by line number); rows
    // sorted before keep their order among equal keys.
    void MenuCsvListSortAscClick();
    void MenuCsvListSortDescClick();
    // The rows in the file's order again (the filter stays).
    void MenuCsvListSortOffClick();
    // A click on a column's caption: sorted by it ascending, then descending, then in the
    // file's order; the caption's arrow shows which.
    void captionClicked(int column);
    // A file was loaded: it is shown without filter.
    void fileLoaded();

  private:
    // Filters by `word` (the stored search word when empty) in field `column` (-1: any),
    // keeping the lines that hold it or, `invert`, those that do not; a `literal` word is
    // never a regular expression.
    void filter(std::u16string word, int column, bool invert, bool literal);
    void sort(bool descending);
    // Sorts `lines` (null or empty: every line; it stays as it is until the sort ends)
    // in slices, then `done` takes the result.
    void startSort(const std::vector<std::uint32_t>* lines, vorn::RowSortOrder order,
                   std::function<void(std::vector<std::uint32_t>&)> done);
    // The line of the current row, or of the first row shown; -1 for an empty list.
    std::int64_t currentLine() const;
    // Builds the list anew and selects the row of `line` (or the nearest shown), keeping
    // the current column in view.
    void showRows(std::int64_t line);
    void updateMenus();

    MainWindowView& view_;
    LongWork& work_;
    QComboBox& rowsBox_;
    State state_;
};

}  // namespace vornui
