#include "table/CopyCommands.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTableView>
#include <memory>
#include <string>

#include "common/MainWindowView.h"
#include "common/QtText.h"
#include "table/CsvTableModel.h"
#include "table/LongWork.h"
#include "table/page_builder.h"

namespace vornui {

namespace {

void toClipboard(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

}  // namespace

CopyCommands::CopyCommands(MainWindowView& view, LongWork& work)
    : QObject(view.widget()), view_(view), work_(work) {}

QString CopyCommands::lineEnd() {
#ifdef Q_OS_WIN
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

void CopyCommands::MenuCsvListCopyLineClick() {
    const int row = currentOrFirstShownRow(*view_.list());
    if (view_.listBusy() || row < 0) {
        return;
    }
    std::u16string line;
    view_.listModel()->rowLine(row, line);
    toClipboard(qs(line));
}

void CopyCommands::MenuCsvListCopyCellClick() {
    const QModelIndex current = view_.list()->currentIndex();
    if (view_.listBusy() || !current.isValid()) {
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
    model.rowLine(current.row(), line);
    vorn::FieldList fields;
    vorn::splitLine(line, view_.state().IntStrToCsvIndex, fields);
    const auto j = static_cast<std::size_t>(current.column() - 1);
    toClipboard(j < fields.size() ? qs(fields[j]) : QString());
}

void CopyCommands::MenuCsvListCopyAllClick() {
    const CsvTableModel* model = view_.listModel();
    const std::int64_t rows = model->rowCount();
    if (view_.listBusy() || rows == 0) {
        return;
    }
    struct Copy {
        std::int64_t next = 0;
        std::u16string text;
        std::u16string line;
    };
    auto copy = std::make_shared<Copy>();
    const std::u16string end = u16(lineEnd());
    work_.start(
        [copy, model, rows, end](std::chrono::steady_clock::time_point until) {
            for (int n = 0; copy->next < rows; ++n) {
                if (n % 1024 == 1023 && std::chrono::steady_clock::now() >= until) {
                    return false;
                }
                if (copy->next > 0) {
                    copy->text += end;
                }
                model->rowLine(copy->next++, copy->line);
                copy->text += copy->line;
            }
            return true;
        },
        [copy, rows] { return QStringLiteral("コピー中 %1 / %2 行").arg(copy->next).arg(rows); },
        [copy] { toClipboard(qs(copy->text)); });
}

}  // namespace vornui
