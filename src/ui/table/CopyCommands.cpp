/*
 * Builds the text of a copy on a worker thread and puts it on the clipboard once the worker is
 * done. Each command first checks on the calling thread that there is something to copy and that
 * long work is not refused. It then makes a StoreGate and a CopiedText and passes copyOnWorker() a
 * closure that reads rows through WorkerRows and appends to the text. A cell of column 0 needs no
 * line of the file and is copied directly. One unreadable line is enough for a message in place of
 * the copy.
 */
#include "ui/table/CopyCommands.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTableView>
#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "logic/common/big_buffer.h"
#include "logic/table/page_builder.h"
#include "logic/table/tab_separated.h"
#include "logic/table/worker_rows.h"
#include "ui/common/Dialogs.h"
#include "ui/common/MainWindowView.h"
#include "ui/common/QtText.h"
#include "ui/longwork/LongWork.h"
#include "ui/table/BlockSelection.h"
#include "ui/table/CsvTableModel.h"

namespace vornui {

namespace {

// Rows whose lengths are summed under one hold of the gate.
constexpr std::int64_t kRowsAHold = 1 << 16;

void toClipboard(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

// Lines that can no longer be read are not copied as empty ones: nothing is copied,
// and the clipboard keeps what it had.
QString unreadableText(std::int64_t lines) {
    return QStringLiteral(
               "ファイルが更新されたため読めない行が %1 行あり、コピーしませんでした。"
               "再読み込みすると読み直せます")
        .arg(lines);
}

// What a copy builds on the worker: the rows done, those that could not be read, the
// text. The UI thread reads `next` meanwhile, the rest once the worker has returned.
struct CopiedText {
    std::atomic<std::int64_t> next{0};
    std::int64_t unreadable = 0;
    QString text;
};

// Runs `fill` on a worker, which reads the rows through `gate` and fills `copy`, with
// progress over `rows`; then the text goes to the clipboard.
void copyOnWorker(MainWindowView& view, LongWork& work, std::shared_ptr<CopiedText> copy,
                  std::int64_t rows, std::shared_ptr<vorn::StoreGate> gate,
                  std::function<void()> fill) {
    // `copy` is shared by the closures, so it lives as long as any of them does. The progress
    // closure runs while the worker is still filling `copy` and so reads nothing but `next`; the
    // last one reads the rest. `view` is held by reference and has to outlive the work.
    work.startOnWorker(
        std::move(gate), std::move(fill),
        [copy, rows] {
            return QStringLiteral("コピー中 %1 / %2 行").arg(copy->next.load()).arg(rows);
        },
        [&view, copy] {
            QString text = std::exchange(copy->text, QString());
            if (copy->unreadable > 0) {
                dialogs().showMessage(view.widget(), unreadableText(copy->unreadable));
                return;
            }
            toClipboard(text);
        });
}

// QChar and char16_t are both one UTF-16 unit, so the units go over as they are, with no
// conversion.
void append(QString& text, const std::u16string& units) {
    text.append(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size()));
}

}  // namespace

CopyCommands::CopyCommands(MainWindowView& view, LongWork& work, const vorn::FileOnDisplay& file,
                           const vorn::ListedLines& listed)
    : QObject(view.widget()), view_(view), work_(work), file_(file), listed_(listed) {}

QString CopyCommands::lineEnd() {
#ifdef Q_OS_WIN
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

void CopyCommands::MenuCsvListCopyLineClick() {
    // oneRow() asks for whole rows too, so a few cells of one row also go the tab-separated way;
    // one whole row, or no selection, goes on as a line of the file.
    if (const ListBlock block = selectedBlock(*view_.list()); !block.empty() && !block.oneRow()) {
        MenuCsvListCopySelectionClick();
        return;
    }
    const int row = currentOrFirstShownRow(*view_.list());
    if (view_.longWork().refuses() || row < 0) {
        return;
    }
    auto gate = std::make_shared<vorn::StoreGate>();
    auto copy = std::make_shared<CopiedText>();
    // The WorkerRows is made in the capture, on this thread, before the work starts.
    copyOnWorker(
        view_, work_, copy, 1, gate,
        [copy, rows = std::make_shared<vorn::WorkerRows>(view_.listModel()->rows(), file_, gate),
         row] {
            std::u16string line;
            copy->unreadable = rows->line(row, line) == vorn::WorkerRows::Got::Unreadable;
            append(copy->text, line);
        });
}

void CopyCommands::MenuCsvListCopyCellClick() {
    const QModelIndex current = view_.list()->currentIndex();
    if (view_.longWork().refuses() || !current.isValid()) {
        return;
    }
    const CsvTableModel& model = *view_.listModel();
    if (current.column() == 0) {
        toClipboard(model.cellText(current.row(), 0));
        return;
    }
    // The field as the file holds it, from the whole line (the list keeps a long line's
    // head only): line feeds in it stay line feeds, not their marks.
    auto gate = std::make_shared<vorn::StoreGate>();
    auto copy = std::make_shared<CopiedText>();
    copyOnWorker(
        view_, work_, copy, 1, gate,
        [copy, rows = std::make_shared<vorn::WorkerRows>(view_.listModel()->rows(), file_, gate),
         row = current.row(), column = current.column(), csvMode = listed_.IntStrToCsvIndex] {
            std::u16string line;
            if (rows->line(row, line) == vorn::WorkerRows::Got::Unreadable) {
                copy->unreadable = 1;
                return;
            }
            vorn::FieldList fields;
            // Field j stands in column j + 1, so column 3 needs the first three fields and takes
            // fields[2]; the rest of a long line is not split. A line with fewer fields gives an
            // empty copy.
            vorn::splitLine(line, csvMode, fields, static_cast<std::size_t>(column));
            if (const auto j = static_cast<std::size_t>(column - 1); j < fields.size()) {
                append(copy->text, fields[j]);
            }
        });
}

void CopyCommands::MenuCsvListCopyAllClick() {
    const CsvTableModel* model = view_.listModel();
    const std::int64_t rows = model->rowCount();
    if (view_.longWork().refuses() || rows == 0) {
        return;
    }
    // Built in a QString: it grows in place (a large block is remapped, not copied) and
    // goes to the clipboard as it is.
    auto gate = std::make_shared<vorn::StoreGate>();
    auto copy = std::make_shared<CopiedText>();
    const QString end = lineEnd();
    copyOnWorker(
        view_, work_, copy, rows, gate,
        [copy, reader = std::make_shared<vorn::WorkerRows>(view_.listModel()->rows(), file_, gate),
         rows, end] {
            if (reader->shown() != vorn::RowsShown::Page) {
                // Room for the most the lines can decode to, asked for at once: the
                // pages the text never reaches are never touched.
                std::uint64_t most =
                    static_cast<std::uint64_t>(end.size()) * static_cast<std::uint64_t>(rows);
                // `most` begins with a line end for every row, one more than is written: 3 rows
                // with "\r\n" count 6 units and use 4. The lengths are then added in runs of 65536
                // rows, so 150000 rows take three calls and the gate is not held for the whole
                // sum.
                for (std::int64_t r = 0; r < rows; r += kRowsAHold) {
                    const auto units = reader->unitsAtMost(r, std::min(rows, r + kRowsAHold));
                    if (!units) {
                        return;  // stopped
                    }
                    most += *units;
                }
                // A larger sum skips the reservation, and the text grows as it is filled. The
                // bound also keeps `most` * 2, the size in bytes at two to a unit, within range.
                if (most < static_cast<std::uint64_t>(std::numeric_limits<qsizetype>::max() / 4)) {
                    copy->text.reserve(static_cast<qsizetype>(most));
                    vorn::bigmem::preferHugePages(copy->text.data(),
                                                  static_cast<std::size_t>(most) * 2);
                }
            }
            std::u16string line;
            for (std::int64_t r = 0; r < rows; ++r) {
                if (r % 1024 == 0) {
                    // Relaxed is enough: the count is for the progress text and guards no other
                    // data.
                    copy->next.store(r, std::memory_order_relaxed);
                }
                // Before each row but the first, so the text gets no line end after its last row.
                if (r > 0) {
                    copy->text += end;
                }
                const auto got = reader->line(r, line);
                // Shut ends the filling midway. An unreadable row is counted and the loop goes on,
                // so the message can give the full number.
                if (got == vorn::WorkerRows::Got::Shut) {
                    return;
                }
                copy->unreadable += got == vorn::WorkerRows::Got::Unreadable;
                append(copy->text, line);
            }
            copy->next.store(rows);
        });
}

void CopyCommands::MenuCsvListCopySelectionClick() {
    const CsvTableModel* model = view_.listModel();
    ListBlock block = selectedBlock(*view_.list());
    if (block.empty()) {
        const int row = currentOrFirstShownRow(*view_.list());
        // With nothing selected this is the first row in view. An empty list gives -1, which the
        // test of `block.top` below turns away.
        block = {row, row, 0, model->columnCount() - 1, true};
    }
    if (view_.longWork().refuses() || block.top < 0) {
        return;
    }
    auto gate = std::make_shared<vorn::StoreGate>();
    auto copy = std::make_shared<CopiedText>();
    const std::int64_t rows = block.bottom - block.top + 1;
    const QString end = lineEnd();
    // Copied on this thread, so the worker does not look at `listed_` while it runs.
    const vorn::CsvMode csvMode = listed_.IntStrToCsvIndex;
    const int shownFields = model->columnCount() - 1;
    // As column 0 is the line number, a block's right column is also the number of fields to
    // split: right = 4 needs the first four. A block of column 0 alone needs none, and its lines
    // are not split.
    const auto fieldsNeeded = static_cast<std::size_t>(block.wholeRows ? shownFields : block.right);
    copyOnWorker(
        view_, work_, copy, rows, gate,
        [copy, reader = std::make_shared<vorn::WorkerRows>(view_.listModel()->rows(), file_, gate),
         block, rows, end, csvMode, shownFields, fieldsNeeded] {
            std::u16string line, row, number;
            vorn::FieldList fields;
            // The cells are views into `fields` and `number`, so neither may change between
            // filling the cells and appending the row.
            std::vector<std::u16string_view> cells;
            for (std::int64_t k = 0; k < rows; ++k) {
                if (k % 256 == 0) {
                    copy->next.store(k, std::memory_order_relaxed);
                }
                const std::int64_t r = block.top + k;
                if (k > 0) {
                    copy->text += end;
                }
                // Leaves an unreadable row with no fields, not with those of the row before.
                fields.clear();
                const auto got = reader->line(r, line);
                if (got == vorn::WorkerRows::Got::Shut) {
                    return;
                }
                if (got == vorn::WorkerRows::Got::Read) {
                    // Only as far as the block reaches.
                    if (fieldsNeeded > 0) {
                        vorn::splitLine(line, csvMode, fields, fieldsNeeded);
                    }
                } else {
                    ++copy->unreadable;
                }
                cells.clear();
                if (block.wholeRows) {
                    // Whole rows copy the fields the line has: with 10 columns shown, a line of 3
                    // fields gives 3 cells. A block gives a cell for each of its columns, empty
                    // past the line's end, so that its columns stay in line.
                    const std::size_t n =
                        std::min(fields.size(), static_cast<std::size_t>(shownFields));
                    cells.assign(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(n));
                } else {
                    for (int c = block.left; c <= block.right; ++c) {
                        if (c == 0) {
                            number = vorn::lineCaption(reader->lineNumber(r));
                            cells.emplace_back(number);
                            continue;
                        }
                        const auto j = static_cast<std::size_t>(c - 1);
                        cells.emplace_back(j < fields.size() ? std::u16string_view(fields[j])
                                                             : std::u16string_view());
                    }
                }
                row.clear();
                vorn::appendTabSeparatedRow(row, cells);
                append(copy->text, row);
            }
            copy->next.store(rows);
        });
}

}  // namespace vornui
