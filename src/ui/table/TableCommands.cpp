#include "ui/table/TableCommands.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include "logic/table/all_lines.h"
#include "logic/table/column_fit.h"
#include "logic/table/page_builder.h"
#include "logic/table/worker_rows.h"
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

// Qt takes ownership of the posted event and deletes it after delivery. The call returns before
// the list has seen the key.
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

namespace {

// What a fit finds on its worker: the few cells of each column that can be the widest,
// and the heads of their rows, which the list serves while they are measured.
struct FitScan {
    std::unique_ptr<vorn::WorkerRows> rows;
    vorn::WidestCells widest;
    CsvTableModel::HeldRows held;
    std::atomic<std::int64_t> reached{0};  // the row the pass has reached
    bool done = false;

    FitScan(std::unique_ptr<vorn::WorkerRows> r, int columns)
        : rows(std::move(r)), widest(columns, kMeasuredPerColumn) {}
};

vorn::AdvanceWidths::Measure measureWith(const QFont& font) {
    auto m = std::make_shared<QFontMetrics>(font);
    return [m](char32_t c) { return m->horizontalAdvance(QString::fromUcs4(&c, 1)); };
}

// On the worker: one pass over the rows finds the candidates of every column.
// `only` > 0: only that column is to be measured.
void scanForFit(FitScan& fit, const vorn::FileOnDisplay& st,
                const std::shared_ptr<vorn::StoreGate>& gate, const QFont& font,
                vorn::CsvMode csvMode, const std::u16string& mark, int columns, int only) {
    vorn::WorkerRows& rows = *fit.rows;
    vorn::AdvanceWidths advance(measureWith(font));
    vorn::FieldList cells;
    std::u16string line;
    // Rows as the list reads and splits them, the widths of what it shows.
    auto offerRows = [&](auto&& rowAt, std::int64_t count) {
        for (std::int64_t k = 0; k < count; ++k) {
            const std::int64_t r = rowAt(k);
            if (k % 256 == 0) {
                fit.reached.store(r, std::memory_order_relaxed);
            }
            if (rows.line(r, line, vorn::kShownLineUnits) == vorn::WorkerRows::Got::Shut) {
                return false;
            }
            vorn::shownCells(line, csvMode, mark, cells, columns - 1);
            for (std::size_t j = 0; j < cells.size(); ++j) {
                fit.widest.offer(static_cast<int>(j) + 1, r, advance.textWidth(cells[j]));
            }
        }
        return true;
    };
    const std::int64_t count = rows.rowCount();
    auto every = [](std::int64_t k) { return k; };
    if (count > 0 && rows.shown() == vorn::RowsShown::AllLines && rows.charCode()) {
        // Every line of the file: read in blocks and estimated on threads of the scan's
        // own, each measuring with its own copy of the font.
        std::unique_ptr<vorn::WidestCellsScan> scan;
        {
            const vorn::StoreGate::Hold hold(*gate);
            if (!hold) {
                return;
            }
            scan = std::make_unique<vorn::WidestCellsScan>(
                st.StrListLoadFile, csvMode, mark, columns, kMeasuredPerColumn,
                [font] { return measureWith(font); }, 0, gate);
        }
        while (!scan->waitFor(std::chrono::milliseconds(20))) {
            fit.reached.store(std::min<std::int64_t>(scan->linesDone(), count - 1));
        }
        if (scan->stopped()) {
            return;
        }
        if (scan->failed()) {
            if (!offerRows(every, count)) {
                return;
            }
        } else {
            fit.widest.merge(scan->widest());
            const auto& left = scan->leftRows();
            if (!offerRows([&left](std::int64_t k) { return left[static_cast<std::size_t>(k)]; },
                           static_cast<std::int64_t>(left.size()))) {
                return;
            }
        }
    } else if (!offerRows(every, count)) {
        return;
    }
    // The rows to measure, as the list will show them, read in file order.
    std::vector<std::int64_t> measured;
    for (int c = only > 0 ? only : 1; c < (only > 0 ? only + 1 : columns); ++c) {
        for (const std::int64_t r : fit.widest.rows(c)) {
            measured.push_back(r);
        }
    }
    std::ranges::sort(measured);
    for (const std::int64_t r : measured) {
        if (fit.held.contains(r)) {
            continue;
        }
        {
            const auto got = rows.line(r, line, vorn::kShownLineUnits);
            if (got == vorn::WorkerRows::Got::Shut) {
                return;
            }
            fit.held.emplace(r, CsvTableModel::HeldRow{line, got == vorn::WorkerRows::Got::Read});
        }
    }
    fit.done = true;
}

}  // namespace

void TableCommands::fitColumns(int only) {
    if (form_.longWork().refuses()) {
        return;
    }
    const auto lines = static_cast<std::int64_t>(file_.StrListLoadFile.size());
    if (listed_.BoolLoadAll && vorn::asksBeforeLongWork(lines) &&
        !dialogs().askYesNo(form_.widget(), qs(vorn::fitColumnsQuestion(lines)))) {
        return;
    }
    CsvTableModel* model = form_.listModel();
    const int columns = model->columnCount();
    auto gate = std::make_shared<vorn::StoreGate>();
    auto fit = std::make_shared<FitScan>(
        std::make_unique<vorn::WorkerRows>(model->rows(), file_, gate), columns);
    // The window keeps painting and shows the row reached; Esc stops before any width
    // has changed.
    const QString firstLine = form_.statusBars().text(StatusPanel::FirstLine);
    auto panelBack = [this, firstLine] {
        form_.statusBars().set(StatusPanel::FirstLine, firstLine);
        repaintBars();
    };
    form_.longWork().startOnWorker(
        gate,
        [fit, gate, &st = file_, font = form_.list()->font(), csvMode = listed_.IntStrToCsvIndex,
         mark = model->returnMark(), columns,
         only] { scanForFit(*fit, st, gate, font, csvMode, mark, columns, only); },
        [this, fit] {
            form_.statusBars().set(StatusPanel::FirstLine,
                                   qs(vorn::lineCaption(fit->reached.load() + 1)));
            repaintBars();
            return QString();
        },
        [this, fit, only, panelBack] {
            panelBack();
            if (fit->done) {
                measureColumns(std::move(fit->widest), std::move(fit->held), only);
            }
        },
        [this, panelBack] {
            panelBack();
            form_.list()->setFocus();
        });
}

void TableCommands::measureColumns(vorn::WidestCells widest, CsvTableModel::HeldRows held,
                                   int only) {
    QTableView* list = form_.list();
    CsvTableModel* model = form_.listModel();
    const int columns = model->columnCount();
    struct Measured {
        vorn::WidestCells widest;
        std::vector<std::pair<int, int>> widths;  // column, width
        int first;                                // of this slice
        int next;
        int last;
    };
    const int first = only > 0 ? only : 1;
    auto m = std::make_shared<Measured>(
        Measured{std::move(widest), {}, first, first, only > 0 ? only + 1 : columns});
    model->holdRows(std::move(held));
    // The rows are measured with the font as the list shows them; the widths change at
    // once at the end, so that Esc leaves them all as they were.
    form_.longWork().start(
        [this, m, list, model](std::chrono::steady_clock::time_point until) {
            for (; m->next < m->last; ++m->next) {
                if (m->next > m->first && std::chrono::steady_clock::now() >= until) {
                    m->first = m->next;  // at least a column a slice
                    return false;
                }
                const int c = m->next;
                if (c % 10 == 1) {
                    form_.statusBars().set(StatusPanel::Column, columnNumber(c));
                    repaintBars();
                }
                int cellsWidth = 0;
                for (const std::int64_t r : m->widest.rows(c)) {
                    cellsWidth = std::max(
                        cellsWidth,
                        list->sizeHintForIndex(model->index(static_cast<int>(r), c)).width());
                }
                // The grid line takes a pixel of the cell, as the view's own fitting allows for.
                if (cellsWidth > 0 && list->showGrid()) {
                    ++cellsWidth;
                }
                m->widths.emplace_back(
                    c, std::max(list->horizontalHeader()->sectionSizeHint(c), cellsWidth));
            }
            return true;
        },
        {},
        [this, m, list, model, columns] {
            model->releaseRows();
            list->setUpdatesEnabled(false);
            for (const auto& [c, w] : m->widths) {
                list->setColumnWidth(c, w);
            }
            form_.statusBars().set(StatusPanel::Column, QString::number(columns - 1));
            repaintBars();
            list->setUpdatesEnabled(true);
            list->setFocus();
        },
        [this, model] {
            model->releaseRows();
            form_.statusBars().set(StatusPanel::Column, QString::number(model->columnCount() - 1));
            form_.list()->setFocus();
        });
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
    const int row = currentOrFirstShownRow(*form_.list());
    // The row's line is read on a worker; the captions are its cells as the list shows them.
    auto gate = std::make_shared<vorn::StoreGate>();
    auto read = std::make_shared<CsvTableModel::HeldRow>();
    auto setCaptions = [this, model, row, fromRow, read] {
        listed_.headerLine = fromRow ? model->rows().lineIndex(row) : -1;
        if (fromRow) {
            model->holdRows({{row, *read}});
        }
        for (int c = 1; c < model->columnCount(); ++c) {
            const QString number = columnNumber(c);
            model->setColumnCaption(
                c, fromRow ? number + QLatin1Char(' ') + model->cellText(row, c) : number);
        }
        model->releaseRows();
        form_.list()->setFocus();
        // Panel 2 keeps the first line shown: the captions do not change the rows.
        form_.statusBars().set(StatusPanel::Column, QString::number(model->fieldColumns()));
        repaintBars();
    };
    if (!fromRow) {
        setCaptions();
        return;
    }
    form_.longWork().startOnWorker(
        gate,
        [read, rows = std::make_shared<vorn::WorkerRows>(model->rows(), file_, gate), row] {
            read->readable =
                rows->line(row, read->head, vorn::kShownLineUnits) == vorn::WorkerRows::Got::Read;
        },
        {}, setCaptions, [this] { form_.list()->setFocus(); });
}

}  // namespace vornui
