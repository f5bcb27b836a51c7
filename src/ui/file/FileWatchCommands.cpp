#include "ui/file/FileWatchCommands.h"

#include <QTableView>
#include <QTimer>
#include <filesystem>

#include "logic/common/utf.h"
#include "logic/table/page_builder.h"
#include "logic/table/reload_position.h"
#include "ui/common/MainWindowView.h"
#include "ui/common/StatusBars.h"
#include "ui/file/FileDisplay.h"
#include "ui/table/CsvTableModel.h"
#include "ui/table/PagingCommands.h"

namespace vornui {

FileWatchCommands::FileWatchCommands(MainWindowView& window, PagingCommands& paging)
    : QObject(window.widget()), w_(window), paging_(paging), timer_(new QTimer(this)) {
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &FileWatchCommands::checkNow);
    timer_->start();
}

void FileWatchCommands::checkNow() {
    const vorn::ViewerState& st = w_.state();
    if (loading_ || told_ || st.StrLoadFileName.empty()) {
        return;
    }
    const vorn::FileChange change =
        st.StrListLoadFile.checkChange(vorn::namePath(st.StrLoadFileName));
    if (change == vorn::FileChange::None) {
        return;
    }
    // A filter or a sort would end with the reload: there the change is only told.
    if (follow_ && change == vorn::FileChange::Grown && !w_.listBusy() && !st.rowView.on()) {
        followEnd();
        return;
    }
    told_ = true;
    w_.statusBars().set(StatusPanel::Notice, QStringLiteral("ファイルが更新されました"));
}

void FileWatchCommands::loadStarted() {
    loading_ = true;
}

void FileWatchCommands::loadEnded() {
    loading_ = false;
    told_ = false;
    w_.statusBars().set(StatusPanel::Notice, QString());
}

void FileWatchCommands::MenuFileFollowClick(bool nowChecked) {
    follow_ = nowChecked;
    if (follow_) {
        told_ = false;  // a growth told before is followed now
        checkNow();
    }
}

void FileWatchCommands::followEnd() {
    vorn::ViewerState& st = w_.state();
    w_.fileDisplay().SetLoadIndexFromMenu();
    followLoad_ = true;
    const bool loaded = w_.fileDisplay().LoadFile();
    followLoad_ = false;
    if (!loaded) {
        return;  // told; the lines on display stay
    }
    const auto at = vorn::followPosition(st.BoolLoadAll, st.IntLineStart, st.IntMoveNum,
                                         static_cast<int>(st.StrListLoadFile.size()));
    w_.fileDisplay().showPage(at.page.start, at.page.end);
    paging_.centreOnRow(at.row);
}

void FileWatchCommands::MenuFileReloadClick() {
    vorn::ViewerState& st = w_.state();
    if (w_.listBusy() || st.StrLoadFileName.empty()) {
        return;
    }
    const QModelIndex current = w_.list()->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    // The filter and sort display ends with the reload; the line stays.
    const int line = static_cast<int>(vorn::tableLineIndex(st, row));
    const int pageStart = st.IntLineStart;
    // As a reload in another character code: the display and CSV modes stay.
    w_.fileDisplay().SetLoadIndexFromMenu();
    if (!w_.fileDisplay().LoadFile()) {
        return;  // told; the lines on display stay
    }
    const auto at = vorn::reloadPosition(st.BoolLoadAll, pageStart, line, st.IntMoveNum,
                                         static_cast<int>(st.StrListLoadFile.size()));
    w_.fileDisplay().showPage(at.page.start, at.page.end);
    paging_.centreOnRow(at.row);
    w_.list()->setFocus();
}

}  // namespace vornui
