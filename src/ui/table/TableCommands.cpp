#include "ui/table/TableCommands.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <memory>

#include "logic/table/all_lines.h"
#include "logic/table/column_fit.h"
#include "logic/table/page_builder.h"
#include "ui/common/Dialogs.h"
#include "ui/common/MainWindowView.h"
#include "ui/common/QtText.h"
#include "ui/common/StatusBars.h"
#include "ui/file/FileDisplay.h"
#include "ui/longwork/LongWork.h"
#include "ui/table/CsvTableModel.h"
#include "ui/table/ListLook.h"

namespace vornui {

namespace {

// Cells measured with the font per column: the widest few by the estimate.
constexpr int kMeasuredPerColumn = 8;

QString columnNumber(int c) {
    return QString::asprintf("%02d", c);
}

}  // namespace

TableCommands::TableCommands(MainWindowView& form, QComboBox& rowsBox, vorn::ListedLines& listed,
                             const vorn::FileOnDisplay& file)
    : QObject(form.widget()), form_(form), rowsBox_(rowsBox), listed_(listed), file_(file) {}

void TableCommands::repaintBars() {
    form_.statusBars().repaintNow();
}

void TableCommands::postListKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QApplication::postEvent(form_.list(), new QKeyEvent(QEvent::KeyPress, key, modifiers));
}

void TableCommands::MenuCsvListLoadAllClick() {
    QAction* item = form_.menuItem(MenuId::CsvListLoadAll);
    vorn::ListedLines& st = listed_;
    item->setChecked(st.BoolLoadAll);
    if (form_.longWork().refuses()) {
        return;
    }
    const auto lines = static_cast<std::int64_t>(file_.StrListLoadFile.size());
    if (vorn::asksBeforeLongWork(lines) &&
        !dialogs().askYesNo(form_.widget(), qs(vorn::allLinesQuestion(lines)))) {
        return;
    }
    const vorn::CsvMode csvMode = st.IntStrToCsvIndex;
    st.BoolLoadAll = true;
    item->setChecked(true);
    rowsBox_.setEnabled(false);
    setCsvMode(vorn::CsvMode::Automatic);
    form_.fileDisplay().SetListData();
    form_.list()->setFocus();
    if (!st.BoolLoadAll) {
        // Stopped: the page display is back, in the CSV mode it had.
        setCsvMode(csvMode);
        form_.fileDisplay().SetListData();
        return;
    }
    if (st.BoolStrLengthOver) {
        dialogs().showMessage(form_.widget(), qs(vorn::lengthOverMessage()));
    }
}

void TableCommands::setCsvMode(vorn::CsvMode mode) {
    listed_.IntStrToCsvIndex = mode;
    form_.menuItem(MenuId::CsvAuto)->setChecked(mode != vorn::CsvMode::CommaQuoted);
    form_.menuItem(MenuId::CsvEx1)->setChecked(mode == vorn::CsvMode::CommaQuoted);
}

vorn::PageBuild TableCommands::buildAllLines(vorn::ViewerState& st) {
    const QString count =
        qs(vorn::lineCaption(static_cast<std::int64_t>(st.StrListLoadFile.size())));
    LongWork::Here here(form_.longWork(), {});
    here.pause(true);
    // Ten million lines pass in a blink: the panels change only as often as they repaint.
    return vorn::buildAllLines(st, [&](std::int64_t i) {
        if (i != 0 && !here.due()) {
            return !here.stopped();
        }
        const QString at = qs(vorn::lineCaption(i + 1));
        form_.statusBars().set(StatusPanel::FirstLine, at);
        form_.statusBars().set(StatusPanel::LastLine, at);
        form_.statusBars().set(StatusPanel::LineCount, count);
        repaintBars();
        return here.pause(true);
    });
}

void TableCommands::ComboBox2Change(int index) {
    const int w = 25 * (index + 1);
    form_.list()->setUpdatesEnabled(false);
    // Columns added later by the parameter dialog start at this width too. Qt gives
    // every section of the old default the new one: "No" keeps its own.
    const int lineNumbers = form_.list()->columnWidth(0);
    form_.list()->horizontalHeader()->setDefaultSectionSize(w);
    form_.list()->setColumnWidth(0, lineNumbers);
    for (int c = 1; c < form_.listModel()->columnCount(); ++c) {
        form_.list()->setColumnWidth(c, w);
    }
    form_.list()->setUpdatesEnabled(true);
}

void TableCommands::MenuCsvListFitColumnWidthClick() {
    fitColumns(-1);
}

void TableCommands::MenuCsvListFitThisColumnClick() {
    const QModelIndex current = form_.list()->currentIndex();
    if (!current.isValid() || form_.longWork().refuses()) {
        return;
    }
    if (current.column() == 0) {
        form_.listLook().fitLineNumberColumn(true);
        return;
    }
    fitColumns(current.column());
}

void TableCommands::fitColumns(int only) {
    if (form_.longWork().refuses()) {
        return;
    }
    const auto lines = static_cast<std::int64_t>(file_.StrListLoadFile.size());
    if (listed_.BoolLoadAll && vorn::asksBeforeLongWork(lines) &&
        !dialogs().askYesNo(form_.widget(), qs(vorn::fitColumnsQuestion(lines)))) {
        return;
    }
    LongWork::Here here(form_.longWork(), {});
    QTableView* list = form_.list();
    CsvTableModel* model = form_.listModel();

    // One pass over the rows finds the candidates of every column. The window keeps
    // painting and shows the row reached; Esc stops before any width has changed.
    const QFont font = list->font();
    const QFontMetrics metrics(font);
    vorn::AdvanceWidths advance(
        [&metrics](char32_t c) { return metrics.horizontalAdvance(QString::fromUcs4(&c, 1)); });
    const int columns = model->columnCount();
    vorn::WidestCells widest(columns, kMeasuredPerColumn);
    const int rows = model->rowCount();
    {
        const QString firstLine = form_.statusBars().text(StatusPanel::FirstLine);
        auto showRow = [&](std::int64_t r) {
            form_.statusBars().set(StatusPanel::FirstLine, qs(vorn::lineCaption(r + 1)));
            repaintBars();
            here.pause(true);
        };
        vorn::FieldList cells;
        // Rows as the list reads and splits them.
        auto offerRow = [&](std::int64_t r) {
            model->rowCells(r, cells, vorn::kShownLineUnits);  // widths of what is shown
            for (std::size_t j = 0; j < cells.size(); ++j) {
                widest.offer(static_cast<int>(j) + 1, r, advance.textWidth(cells[j]));
            }
        };
        auto offerRows = [&](auto&& rowAt, std::int64_t count) {
            for (std::int64_t k = 0; k < count && !here.stopped(); ++k) {
                const std::int64_t r = rowAt(k);
                if (k % 256 == 0 && (k == 0 || here.due())) {
                    showRow(r);
                    if (here.stopped()) {
                        break;
                    }
                }
                offerRow(r);
            }
        };
        if (rows > 0 && model->rows().shown() == vorn::RowsShown::AllLines &&
            file_.StrListLoadFile.inFile()) {
            // Every line of the file: read in blocks and estimated on worker threads,
            // each measuring with its own copy of the font.
            vorn::WidestCellsScan scan(
                file_.StrListLoadFile, listed_.IntStrToCsvIndex, model->returnMark(), columns,
                kMeasuredPerColumn, [font]() -> vorn::AdvanceWidths::Measure {
                    auto m = std::make_shared<QFontMetrics>(font);
                    return
                        [m](char32_t c) { return m->horizontalAdvance(QString::fromUcs4(&c, 1)); };
                });
            showRow(0);
            while (!scan.waitFor(std::max(here.sliceLength(), std::chrono::milliseconds(1)))) {
                showRow(std::min<std::int64_t>(scan.linesDone(), rows - 1));
                if (here.stopped()) {
                    scan.stop();
                }
            }
            if (!here.stopped()) {
                if (scan.failed()) {
                    offerRows([](std::int64_t k) { return k; }, rows);
                } else {
                    widest.merge(scan.widest());
                    const auto& left = scan.leftRows();
                    offerRows([&left](std::int64_t k) { return left[static_cast<std::size_t>(k)]; },
                              static_cast<std::int64_t>(left.size()));
                }
            }
        } else {
            offerRows([](std::int64_t k) { return k; }, rows);
        }
        form_.statusBars().set(StatusPanel::FirstLine, firstLine);
        repaintBars();
        if (here.stopped()) {
            list->setFocus();
            return;
        }
    }

    list->setUpdatesEnabled(false);
    for (int c = only > 0 ? only : 1; c < (only > 0 ? only + 1 : columns); ++c) {
        here.pause(true);
        if (c % 10 == 1) {
            form_.statusBars().set(StatusPanel::Column, columnNumber(c));
            repaintBars();
        }
        int cellsWidth = 0;
        for (const std::int64_t r : widest.rows(c)) {
            cellsWidth = std::max(
                cellsWidth, list->sizeHintForIndex(model->index(static_cast<int>(r), c)).width());
        }
        // The grid line takes a pixel of the cell, as the view's own fitting allows for.
        if (cellsWidth > 0 && list->showGrid()) {
            ++cellsWidth;
        }
        const int w = std::max(list->horizontalHeader()->sectionSizeHint(c), cellsWidth);
        list->setColumnWidth(c, w);
    }
    form_.statusBars().set(StatusPanel::Column, QString::number(columns - 1));
    repaintBars();
    list->setUpdatesEnabled(true);
    list->setFocus();
}

void TableCommands::MenuAddHeaderClick() {
    headerFrame(true);
}

void TableCommands::MenuInitHeaderClick() {
    headerFrame(false);
}

void TableCommands::headerFrame(bool fromRow) {
    if (form_.longWork().refuses()) {
        return;
    }
    CsvTableModel* model = form_.listModel();
    if (model->rowCount() == 0 || !form_.list()->selectionModel()->hasSelection()) {
        return;
    }
    LongWork::Here here(form_.longWork(), {});
    const int row = currentOrFirstShownRow(*form_.list());
    listed_.headerLine = fromRow ? model->rows().lineIndex(row) : -1;
    for (int c = 1; c < model->columnCount(); ++c) {
        const QString number = columnNumber(c);
        model->setColumnCaption(
            c, fromRow ? number + QLatin1Char(' ') + model->cellText(row, c) : number);
        here.pause(true);
        if (c % 10 == 1) {
            form_.statusBars().set(StatusPanel::Column, number);
            repaintBars();
        }
    }
    form_.list()->setFocus();
    // Panel 2 keeps the first line shown: the captions do not change the rows.
    form_.statusBars().set(StatusPanel::Column, QString::number(model->fieldColumns()));
    repaintBars();
}

}  // namespace vornui
