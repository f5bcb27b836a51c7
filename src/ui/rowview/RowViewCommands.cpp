/*
 * Filters and sorts the rows of the list without touching the file's lines. A menu item or caption
 * click ends in filter() or sort(), which builds a filter or sorter object and hands it to
 * LongWork in slices; the callback at the end writes the result to state_.rows and calls
 * showRows(). Since state_.rows changes only once the result is there, work stopped by Esc leaves
 * the old display whole. updateMenus() sets the check marks and the caption arrow from that same
 * state, so it also undoes what a click toggled by itself.
 */
#include "ui/rowview/RowViewCommands.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QTableView>
#include <memory>

#include "logic/search/row_filter.h"
#include "logic/search/search_options.h"
#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "logic/table/page_builder.h"
#include "logic/table/paging.h"
#include "logic/table/row_sort.h"
#include "ui/common/Dialogs.h"
#include "ui/common/MainWindowView.h"
#include "ui/common/QtText.h"
#include "ui/file/FileDisplay.h"
#include "ui/longwork/LongWork.h"
#include "ui/table/CsvTableModel.h"

namespace vornui {

namespace {
constexpr MenuId kFilterItem = MenuId::CsvListFilter;
constexpr MenuId kFilterColumnItem = MenuId::CsvListFilterColumn;
constexpr MenuId kFilterNotItem = MenuId::CsvListFilterNot;
constexpr MenuId kSortAscItem = MenuId::CsvListSortAsc;
constexpr MenuId kSortDescItem = MenuId::CsvListSortDesc;
}  // namespace

RowViewCommands::RowViewCommands(MainWindowView& view, LongWork& work, QComboBox& rowsBox,
                                 State state)
    : QObject(view.widget()), view_(view), work_(work), rowsBox_(rowsBox), state_(state) {
    QHeaderView* captions = view_.list()->horizontalHeader();
    captions->setSectionsClickable(true);
    connect(captions, &QHeaderView::sectionClicked, this, &RowViewCommands::captionClicked);
}

// A line index outlives a rebuild of the list, a row number does not: callers take the line before
// the rows change and find its row again in showRows().
std::int64_t RowViewCommands::currentLine() const {
    const int row = currentOrFirstShownRow(*view_.list());
    return row < 0 ? -1 : view_.listModel()->rows().lineIndex(row);
}

void RowViewCommands::updateMenus() {
    const vorn::RowView& v = state_.rows;
    // At most one of the three filter marks is set, and inversion wins: filterColumn 2 checks the
    // column item, but with filterInverted the "not" item alone.
    const bool byColumn = v.filtered && v.filterColumn >= 0 && !v.filterInverted;
    view_.menuItem(kFilterItem)->setChecked(v.filtered && !byColumn && !v.filterInverted);
    view_.menuItem(kFilterColumnItem)->setChecked(byColumn);
    view_.menuItem(kFilterNotItem)->setChecked(v.filtered && v.filterInverted);
    view_.menuItem(kSortAscItem)->setChecked(v.sort && !v.sort->descending);
    view_.menuItem(kSortDescItem)->setChecked(v.sort && v.sort->descending);
    // The arrow only while sorted: it takes room from the caption.
    QHeaderView* captions = view_.list()->horizontalHeader();
    captions->setSortIndicatorShown(v.sort.has_value());
    // Fields count from 0 after column "No": field -1 puts the arrow on section 0, field 2 on
    // section 3. Unsorted, -1 names no section.
    captions->setSortIndicator(v.sort ? v.sort->field + 1 : -1, v.sort && v.sort->descending
                                                                    ? Qt::DescendingOrder
                                                                    : Qt::AscendingOrder);
}

// Callers put state_.rows in its new form first. The current column is read before the list is
// rebuilt and set again after it; column "No" and no current cell are not restored.
void RowViewCommands::showRows(std::int64_t line) {
    const vorn::RowSource& rows = view_.listModel()->rows();
    rowsBox_.setEnabled(rows.shown() == vorn::RowsShown::Page);
    const int column = view_.list()->currentIndex().column();
    view_.fileDisplay().SetListData();
    if (const auto row = rows.rowOfLine(line); row >= 0) {
        centreOnRowShowing(*view_.list(), static_cast<int>(row), column > 0 ? column : -1);
        if (column > 0) {
            view_.list()->setCurrentIndex(view_.listModel()->index(static_cast<int>(row), column));
        }
    }
    updateMenus();
    view_.list()->setFocus();
}

void RowViewCommands::MenuCsvListFilterClick() {
    filter({}, -1, false, false);
}

// Model column 3 is field 2. Column "No" and no current cell both give -1, which means any field.
void RowViewCommands::MenuCsvListFilterColumnClick() {
    const QModelIndex current = view_.list()->currentIndex();
    filter({}, current.isValid() ? current.column() - 1 : -1, false, false);
}

void RowViewCommands::MenuCsvListFilterNotClick() {
    filter({}, -1, true, false);
}

void RowViewCommands::MenuCsvListFilterByCellClick() {
    const QModelIndex current = view_.list()->currentIndex();
    // refuses() is asked last, so a click with no usable cell does not put the busy note in the
    // panel.
    if (!current.isValid() || current.column() == 0 || view_.longWork().refuses()) {
        return;
    }
    // The whole cell, not the head of a long one the list paints.
    vorn::FieldList cells;
    view_.listModel()->rowCells(current.row(), cells);
    const auto j = static_cast<std::size_t>(current.column() - 1);
    // An empty word would make filter() fall back to the stored search word, so an empty cell ends
    // here, as does a row too short to have this field.
    if (j < cells.size() && !cells[j].empty()) {
        filterColumnBy(cells[j], current.column() - 1);
    }
}

void RowViewCommands::filterColumnBy(std::u16string word, int column) {
    // filter() takes a call made while filtered as a wish to leave, so such a call must not reach
    // it.
    if (state_.rows.filtered) {
        updateMenus();
        return;  // one filter at a time: this one leaves through the filter items
    }
    filter(std::move(word), column, false, true);
}

void RowViewCommands::filter(std::u16string word, int column, bool invert, bool literal) {
    const vorn::ViewerState& st = state_.shown;
    updateMenus();  // the check mark follows the display, not the click
    if (view_.longWork().refuses() || st.StrListLoadFile.size() == 0) {
        return;
    }
    // Whichever filter item is clicked, a standing filter is left, not replaced: "not" clicked
    // during a column filter brings the rows back.
    if (state_.rows.filtered) {
        leaveFilter();
        return;
    }
    const vorn::IniFile ini(vorn::settingsFilePath());
    if (word.empty()) {
        word = ini.read(vorn::keys::Options::SearchWord);
    }
    if (word.empty()) {
        dialogs().showMessage(view_.widget(), qs(vorn::kNoSearchWordText));
        return;
    }
    vorn::FilterRule rule;
    rule.options = vorn::readSearchOptions(ini);
    // Cell text is matched as it stands: as a pattern, "1.5" would also find "125".
    rule.options.regex = rule.options.regex && !literal;
    rule.column = column;
    rule.invert = invert;
    const std::int64_t line = currentLine();
    // The filter is given the address of state_.rows.lines, so that list must stay unchanged until
    // the run ends. An error it reports at once, before any slice, leaves the display as it was.
    auto filter = std::make_shared<vorn::RowFilter>(st, word, &state_.rows.lines, rule);
    if (!filter->error().empty()) {
        dialogs().showMessage(view_.widget(), qs(filter->error()));
        return;
    }
    const std::u16string on = vorn::searchOptionsText(rule.options);
    // The three callbacks share the filter, which lives as long as one of them does. The last may
    // run inside start() when the first slice is enough, so nothing may follow this call that
    // counts on the old rows.
    work_.start([filter](auto until) { return filter->run(until); },
                [filter, on] {
                    QString text = QStringLiteral("絞り込み中 %1 / %2 行")
                                       .arg(filter->linesPassed())
                                       .arg(filter->linesToVisit());
                    if (!on.empty()) {
                        text += QStringLiteral(" [") + qs(on) + QStringLiteral("]");
                    }
                    return text;
                },
                [this, filter, word, line, rule] {
                    if (filter->found().empty()) {
                        dialogs().showMessage(
                            view_.widget(),
                            qs(vorn::searchNotFoundText(word, filter->unreadableLines())));
                        return;
                    }
                    // Kept for leaveFilter(), which goes back to this line. The sort is not
                    // touched here, so its marks stay.
                    state_.rows.returnLine = line;
                    state_.rows.lines = std::move(filter->found());
                    state_.rows.filtered = true;
                    state_.rows.filterWord = word;
                    state_.rows.filterColumn = rule.column;
                    state_.rows.filterInverted = rule.invert;
                    showRows(line);
                });
}

bool RowViewCommands::leaveFilter() {
    // The filter is tested first, so Esc in an unfiltered list brings up no busy note. True means
    // that leaving has begun: with a sort on, the filter stands until the new sort is done.
    if (!state_.rows.filtered || view_.longWork().refuses()) {
        return false;
    }
    const std::int64_t back = state_.rows.returnLine;
    // Under a filter, lines holds just the rows found, so the sorted order of the whole file has
    // to be made again.
    if (const auto order = state_.rows.sort) {
        // Every line again, in the order of the sort.
        startSort(nullptr, *order, [this, back](std::vector<std::uint32_t>& lines) {
            vorn::RowView& v = state_.rows;
            v.lines = std::move(lines);
            v.filtered = false;
            v.filterWord.clear();
            v.filterColumn = -1;
            v.filterInverted = false;
            showRows(back);
        });
        return true;
    }
    state_.rows = {};
    showRows(back);
    return true;
}

// `lines` is passed on by address and must outlive the run. `done` gets the sorter's own result
// and may move it out.
void RowViewCommands::startSort(const std::vector<std::uint32_t>* lines, vorn::RowSortOrder order,
                                std::function<void(std::vector<std::uint32_t>&)> done) {
    auto sorter = std::make_shared<vorn::RowSorter>(state_.shown, lines, order);
    work_.start([sorter](auto until) { return sorter->run(until); },
                [sorter] {
                    return QStringLiteral("並べ替え中 %1 / %2 行")
                        .arg(sorter->rowsPassed())
                        .arg(sorter->rows());
                },
                [sorter, done] { done(sorter->sorted()); });
}

void RowViewCommands::sort(bool descending) {
    const vorn::ViewerState& st = state_.shown;
    updateMenus();
    if (view_.longWork().refuses() || st.StrListLoadFile.size() == 0) {
        return;
    }
    const QModelIndex current = view_.list()->currentIndex();
    // Column "No" is the line number: field -1.
    const vorn::RowSortOrder order{current.isValid() ? current.column() - 1 : -1, descending,
                                   view_.menuItem(MenuId::CsvListSortCodePoint)->isChecked()};
    const std::int64_t line = currentLine();
    // The rows shown in their order: a sort after a sort keeps the first among equals.
    startSort(&state_.rows.lines, order, [this, order, line](std::vector<std::uint32_t>& lines) {
        vorn::RowView& v = state_.rows;
        v.lines = std::move(lines);
        v.sort = order;
        showRows(line);
    });
}

void RowViewCommands::MenuCsvListSortAscClick() {
    sort(false);
}

void RowViewCommands::MenuCsvListSortDescClick() {
    sort(true);
}

void RowViewCommands::MenuCsvListSortOffClick() {
    const vorn::ViewerState& st = state_.shown;
    updateMenus();
    if (view_.longWork().refuses() || !state_.rows.sort) {
        return;
    }
    const std::int64_t line = currentLine();
    // Without a filter the whole row view can be dropped at once. With one, its lines must stay,
    // so they are sorted by field -1, ascending, and the sort is cleared when that ends.
    if (!state_.rows.filtered) {
        state_.rows = {};
        // The page that holds the line, where the page display is beneath.
        if (view_.listModel()->rows().shown() == vorn::RowsShown::Page &&
            (line < st.IntLineStart || line > st.IntLineEnd)) {
            const auto p = vorn::pageAt(static_cast<int>(line), st.IntMoveNum,
                                        static_cast<int>(st.StrListLoadFile.size()));
            state_.listed.IntLineStart = p.start;
            state_.listed.IntLineEnd = p.end;
        }
        showRows(line);
        return;
    }
    // The filter's lines in file order: sorted by line number.
    startSort(&state_.rows.lines, {-1, false}, [this, line](std::vector<std::uint32_t>& lines) {
        vorn::RowView& v = state_.rows;
        v.lines = std::move(lines);
        v.sort.reset();
        showRows(line);
    });
}

void RowViewCommands::captionClicked(int column) {
    QTableView* list = view_.list();
    const int row = currentOrFirstShownRow(*list);
    if (row < 0 || view_.longWork().refuses()) {
        updateMenus();  // the arrow the header may have turned shows the sort again
        return;
    }
    // The column clicked becomes the current one, on the same row.
    const bool selected = list->selectionModel()->hasSelection();
    // This must come before the sort, which reads its column from the current index. A standing
    // selection is kept; without one the row is selected.
    list->selectionModel()->setCurrentIndex(
        view_.listModel()->index(row, column),
        selected ? QItemSelectionModel::NoUpdate
                 : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // No value means that the caption's round is over and the file's order returns.
    if (const auto next = vorn::nextCaptionSort(state_.rows.sort, column - 1)) {
        sort(next->descending);
    } else {
        MenuCsvListSortOffClick();
    }
    updateMenus();  // until a long sort is done, the arrow shows the order the rows have
}

// Brings the box and the marks in line with the state, without rebuilding the list.
void RowViewCommands::fileLoaded() {
    rowsBox_.setEnabled(view_.listModel()->rows().shown() == vorn::RowsShown::Page);
    updateMenus();
}

}  // namespace vornui
