#include "ui/table/CopyCommands.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTableView>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "logic/common/big_buffer.h"
#include "logic/table/page_builder.h"
#include "logic/table/tab_separated.h"
#include "ui/common/Dialogs.h"
#include "ui/common/MainWindowView.h"
#include "ui/common/QtText.h"
#include "ui/longwork/LongWork.h"
#include "ui/table/BlockSelection.h"
#include "ui/table/CsvTableModel.h"

namespace vornui {

namespace {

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

// What a copy of many rows builds: the rows done, those that could not be read, the text.
struct CopiedText {
    std::int64_t next = 0;
    std::int64_t unreadable = 0;
    QString text;
};

// Runs `slice`, which fills `copy`, with progress over `rows`; then the text goes to the
// clipboard.
void copyInSlices(MainWindowView& view, LongWork& work, std::shared_ptr<CopiedText> copy,
                  std::int64_t rows, LongWork::Slice slice) {
    work.start(
        std::move(slice),
        [copy, rows] { return QStringLiteral("コピー中 %1 / %2 行").arg(copy->next).arg(rows); },
        [&view, copy] {
            QString text = std::exchange(copy->text, QString());
            if (copy->unreadable > 0) {
                dialogs().showMessage(view.widget(), unreadableText(copy->unreadable));
                return;
            }
            toClipboard(text);
        });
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
    if (const ListBlock block = selectedBlock(*view_.list()); !block.empty() && !block.oneRow()) {
        MenuCsvListCopySelectionClick();
        return;
    }
    const int row = currentOrFirstShownRow(*view_.list());
    if (view_.longWork().refuses() || row < 0) {
        return;
    }
    std::u16string line;
    if (!view_.listModel()->rowLine(row, line)) {
        dialogs().showMessage(view_.widget(), unreadableText(1));
        return;
    }
    toClipboard(qs(line));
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
    std::u16string line;
    if (!model.rowLine(current.row(), line)) {
        dialogs().showMessage(view_.widget(), unreadableText(1));
        return;
    }
    vorn::FieldList fields;
    vorn::splitLine(line, listed_.IntStrToCsvIndex, fields,
                    static_cast<std::size_t>(current.column()));
    const auto j = static_cast<std::size_t>(current.column() - 1);
    toClipboard(j < fields.size() ? qs(fields[j]) : QString());
}

void CopyCommands::MenuCsvListCopyAllClick() {
    const CsvTableModel* model = view_.listModel();
    const std::int64_t rows = model->rowCount();
    if (view_.longWork().refuses() || rows == 0) {
        return;
    }
    // Built in a QString: it grows in place (a large block is remapped, not copied) and
    // goes to the clipboard as it is.
    struct Copy : CopiedText {
        std::u16string line;
    };
    auto copy = std::make_shared<Copy>();
    const QString end = lineEnd();
    const vorn::FileOnDisplay& st = file_;
    copyInSlices(
        view_, work_, copy, rows,
        [copy, model, rows, end, &st](std::chrono::steady_clock::time_point until) {
            const vorn::RowSource& source = model->rows();
            if (copy->next == 0 && source.shown() != vorn::RowsShown::Page) {
                // Room for the most the lines can decode to, asked for at once: the
                // pages the text never reaches are never touched.
                std::uint64_t most = 0;
                for (std::int64_t r = 0; r < rows; ++r) {
                    most += st.StrListLoadFile.unitsAtMost(
                                static_cast<std::size_t>(source.lineIndex(r))) +
                            static_cast<std::uint64_t>(end.size());
                }
                if (most < static_cast<std::uint64_t>(std::numeric_limits<qsizetype>::max() / 4)) {
                    copy->text.reserve(static_cast<qsizetype>(most));
                    vorn::bigmem::preferHugePages(copy->text.data(),
                                                  static_cast<std::size_t>(most) * 2);
                }
            }
            for (int n = 0; copy->next < rows; ++n) {
                if (n % 1024 == 1023 && std::chrono::steady_clock::now() >= until) {
                    return false;
                }
                if (copy->next > 0) {
                    copy->text += end;
                }
                if (!model->rowLine(copy->next++, copy->line)) {
                    ++copy->unreadable;
                }
                copy->text.append(reinterpret_cast<const QChar*>(copy->line.data()),
                                  static_cast<qsizetype>(copy->line.size()));
            }
            return true;
        });
}

void CopyCommands::MenuCsvListCopySelectionClick() {
    const CsvTableModel* model = view_.listModel();
    ListBlock block = selectedBlock(*view_.list());
    if (block.empty()) {
        const int row = currentOrFirstShownRow(*view_.list());
        block = {row, row, 0, model->columnCount() - 1, true};
    }
    if (view_.longWork().refuses() || block.top < 0) {
        return;
    }
    struct Copy : CopiedText {
        std::u16string line;
        std::u16string row;
        vorn::FieldList fields;
        std::vector<std::u16string_view> cells;
        std::u16string number;
    };
    auto copy = std::make_shared<Copy>();
    const std::int64_t rows = block.bottom - block.top + 1;
    const QString end = lineEnd();
    const vorn::CsvMode csvMode = listed_.IntStrToCsvIndex;
    const int shownFields = model->columnCount() - 1;
    const auto fieldsNeeded = static_cast<std::size_t>(block.wholeRows ? shownFields : block.right);
    copyInSlices(view_, work_, copy, rows,
                 [copy, model, block, rows, end, csvMode, shownFields, fieldsNeeded](auto until) {
                     for (int n = 0; copy->next < rows; ++n) {
                         if (n % 256 == 255 && std::chrono::steady_clock::now() >= until) {
                             return false;
                         }
                         const std::int64_t r = block.top + copy->next++;
                         if (r > block.top) {
                             copy->text += end;
                         }
                         copy->fields.clear();
                         if (model->rowLine(r, copy->line)) {
                             // Only as far as the block reaches.
                             if (fieldsNeeded > 0) {
                                 vorn::splitLine(copy->line, csvMode, copy->fields, fieldsNeeded);
                             }
                         } else {
                             ++copy->unreadable;
                         }
                         auto& cells = copy->cells;
                         cells.clear();
                         if (block.wholeRows) {
                             const std::size_t n = std::min(copy->fields.size(),
                                                            static_cast<std::size_t>(shownFields));
                             cells.assign(copy->fields.begin(), copy->fields.begin() + n);
                         } else {
                             for (int c = block.left; c <= block.right; ++c) {
                                 if (c == 0) {
                                     copy->number = u16(model->cellText(static_cast<int>(r), 0));
                                     cells.emplace_back(copy->number);
                                     continue;
                                 }
                                 const auto j = static_cast<std::size_t>(c - 1);
                                 cells.emplace_back(j < copy->fields.size()
                                                        ? std::u16string_view(copy->fields[j])
                                                        : std::u16string_view());
                             }
                         }
                         copy->row.clear();
                         vorn::appendTabSeparatedRow(copy->row, cells);
                         copy->text.append(reinterpret_cast<const QChar*>(copy->row.data()),
                                           static_cast<qsizetype>(copy->row.size()));
                     }
                     return true;
                 });
}

}  // namespace vornui
