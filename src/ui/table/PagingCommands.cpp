/*
 * Turns the menu's page commands, the rows-per-page box and the go-to-line dialog into a window of
 * lines for the file display to show. The window arithmetic is done by the vorn paging functions,
 * fed from the shared ListedLines and the size of the loaded file; showPage then puts the result
 * on the list. When the list is not showing a page, the same commands act on the rows already
 * there, by a posted key or by centring a row. The menu and box handlers give up first if long
 * work refuses them; goToLine makes no such check of its own.
 */
#include "ui/table/PagingCommands.h"
#include "ui/longwork/LongWork.h"

#include <QAction>
#include <QTableView>

#include "logic/table/line_jump.h"
#include "logic/table/page_builder.h"
#include "logic/table/paging.h"
#include "ui/common/Dialogs.h"
#include "ui/common/MainWindowView.h"
#include "ui/common/QtText.h"
#include "ui/file/FileDisplay.h"
#include "ui/table/CsvTableModel.h"
#include "ui/table/TFormJump.h"
#include "ui/table/TableCommands.h"

namespace vornui {

namespace {

vorn::PageWindow windowOf(const vorn::ListedLines& st) {
    return {st.IntLineStart, st.IntLineEnd};
}
int lineCount(const vorn::FileOnDisplay& st) {
    return static_cast<int>(st.StrListLoadFile.size());
}

}  // namespace

PagingCommands::PagingCommands(MainWindowView& form, TableCommands& table,
                               vorn::ListedLines& listed, const vorn::FileOnDisplay& file)
    : QObject(form.widget()), form_(form), table_(table), listed_(listed), file_(file) {}

// `page` gets the window on display, the rows per page and the file's line count, and answers with
// the window to show or with nothing.
void PagingCommands::turn(
    Qt::Key allLinesKey, Qt::KeyboardModifiers modifiers,
    const std::function<std::optional<vorn::PageWindow>(vorn::PageWindow cur, int n, int count)>&
        page) {
    if (form_.longWork().refuses()) {
        return;
    }
    vorn::ListedLines& st = listed_;
    if (form_.listModel()->rows().shown() != vorn::RowsShown::Page) {
        // The key is posted, not handled here, so the selection moves only when the event loop
        // delivers it.
        table_.postListKey(allLinesKey, modifiers);
        return;
    }
    // An empty answer leaves the page as it is, without a rebuild.
    if (auto p = page(windowOf(st), st.IntMoveNum, lineCount(file_))) {
        form_.fileDisplay().showPage(p->start, p->end);
    }
}

void PagingCommands::MenuCsvListTopClick() {
    turn(Qt::Key_Home, Qt::ControlModifier, vorn::pageFirst);
}

void PagingCommands::MenuCsvListPrevClick() {
    turn(Qt::Key_PageUp, Qt::NoModifier, vorn::pagePrev);
}

void PagingCommands::MenuCsvListNextClick() {
    turn(Qt::Key_PageDown, Qt::NoModifier, vorn::pageNext);
}

void PagingCommands::MenuCsvListEndClick() {
    // pageLast takes no rows per page, so the lambda drops that argument to fit the signature turn
    // expects.
    turn(Qt::Key_End, Qt::ControlModifier,
         [](vorn::PageWindow cur, int, int count) { return vorn::pageLast(cur, count); });
}

void PagingCommands::ComboBox1Change(int index) {
    if (form_.longWork().refuses()) {
        return;
    }
    vorn::ListedLines& st = listed_;
    // Stored before the display is checked: turn and goToLine read IntMoveNum later, so the choice
    // counts even if no page is showing now.
    st.IntMoveNum = vorn::dispNumRows(index);
    if (form_.listModel()->rows().shown() != vorn::RowsShown::Page) {
        return;
    }
    const auto p = vorn::pageRowsChanged(windowOf(st), st.IntMoveNum, lineCount(file_));
    form_.fileDisplay().showPage(p.start, p.end);
}

void PagingCommands::MenuCsvListJumpClick() {
    if (form_.longWork().refuses()) {
        return;
    }
    QString text;
    {
        // The dialog lives only in this block. Its text is copied out first, so it is gone before
        // a message box opens or the page changes.
        TFormJump dlg(form_.widget());
        if (dlg.exec() != QDialog::Accepted) {
            form_.list()->setFocus();
            return;
        }
        text = dlg.lineText();
    }
    const auto number = vorn::parseLineNumber(u16(text));
    if (!number) {
        dialogs().showMessage(form_.widget(),
                              QStringLiteral("'%1' は有効な整数ではありません").arg(text));
        form_.list()->setFocus();
        return;
    }
    goToLine(*number);
}

void PagingCommands::goToLine(int number) {
    vorn::ListedLines& st = listed_;
    // Clamped before either branch uses it, so a number past the end of the file goes to a line
    // the file has.
    const int index = vorn::jumpIndex(number, lineCount(file_));
    const vorn::RowSource& rows = form_.listModel()->rows();
    if (rows.shown() == vorn::RowsShown::Page) {
        const auto p = vorn::pageAt(index, st.IntMoveNum, lineCount(file_));
        form_.fileDisplay().showPage(p.start, p.end);
    } else {
        // The row of that line, or of the nearest line shown after it.
        centreOnRow(static_cast<int>(rows.rowOfLine(index)));
    }
    form_.list()->setFocus();
}

void PagingCommands::centreOnRow(int row) {
    centreOnRowShowing(*form_.list(), row, -1);
}

}  // namespace vornui
