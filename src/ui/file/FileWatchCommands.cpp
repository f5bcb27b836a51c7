#include "ui/file/FileWatchCommands.h"

#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <utility>

#include "logic/common/utf.h"
#include "logic/loading/shown_file.h"
#include "logic/table/page_builder.h"
#include "logic/table/reload_position.h"
#include "ui/common/MainWindowView.h"
#include "ui/common/StatusBars.h"
#include "ui/file/FileDisplay.h"
#include "ui/longwork/LongWork.h"
#include "ui/table/CsvTableModel.h"
#include "ui/table/PagingCommands.h"

namespace vornui {

namespace {

// The status bar's notice while the file on display does not answer.
const QString kNotAnswering = QStringLiteral("ファイルが応答しません");
constexpr auto kNotAnsweringAfter = std::chrono::seconds(2);

}  // namespace

struct FileWatchCommands::Look {
    std::shared_ptr<const vorn::ShownFile> file;
    vorn::FileChange change = vorn::FileChange::None;
};

FileWatchCommands::FileWatchCommands(MainWindowView& window, PagingCommands& paging,
                                     const vorn::FileOnDisplay& file,
                                     const vorn::ListedLines& listed)
    : QObject(window.widget()),
      w_(window),
      paging_(paging),
      file_(file),
      listed_(listed),
      timer_(new QTimer(this)),
      reads_([this] {
          QMetaObject::invokeMethod(this, &FileWatchCommands::lookAnswered, Qt::QueuedConnection);
      }) {
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &FileWatchCommands::checkNow);
    connect(timer_, &QTimer::timeout, this, &FileWatchCommands::tellIfNotAnswering);
    timer_->start();
}

void FileWatchCommands::tellIfNotAnswering() {
    const auto waiting =
        std::max({reads_.waiting(), w_.listModel()->readWaiting(), w_.fileDisplay().loadWaiting()});
    StatusBars& bars = w_.statusBars();
    const QString shown = bars.text(StatusPanel::Notice);
    if (waiting >= kNotAnsweringAfter) {
        if (shown.isEmpty()) {
            bars.set(StatusPanel::Notice, kNotAnswering);  // a change told stays
        }
    } else if (shown == kNotAnswering) {
        bars.set(StatusPanel::Notice, QString());
    }
}

void FileWatchCommands::checkNow() {
    const vorn::FileOnDisplay& st = file_;
    if (loading_ || told_ || st.StrLoadFileName.empty() || !st.StrListLoadFile.file()) {
        return;
    }
    if (looking_) {
        lookAgain_ = true;  // the look under way may have begun before what is asked about
        return;
    }
    looking_ = true;
    auto look = std::make_shared<Look>();
    look->file = st.StrListLoadFile.file();
    look_ = look;
    reads_.post([look, path = vorn::namePath(st.StrLoadFileName)] {
        look->change = look->file->checkChange(path);
    });
}

void FileWatchCommands::lookAnswered() {
    const std::shared_ptr<Look> look = std::exchange(look_, nullptr);
    looking_ = false;
    tellIfNotAnswering();
    if (std::exchange(lookAgain_, false)) {
        checkNow();
    }
    const vorn::FileOnDisplay& st = file_;
    // A look at a file no longer shown, or made while a load ran, tells nothing.
    if (!look || loading_ || told_ || look->file != st.StrListLoadFile.file()) {
        return;
    }
    const vorn::FileChange change = look->change;
    if (change == vorn::FileChange::None) {
        return;
    }
    // A filter or a sort would end with the reload: there the change is only told.
    if (follow_ && change == vorn::FileChange::Grown && !w_.listBusy() &&
        w_.listModel()->rows().shown() != vorn::RowsShown::Picked) {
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
    w_.fileDisplay().SetLoadIndexFromMenu();
    followLoad_ = true;
    const bool loaded = w_.fileDisplay().LoadFile();
    followLoad_ = false;
    if (!loaded) {
        return;  // told; the lines on display stay
    }
    const auto at =
        vorn::followPosition(listed_.BoolLoadAll, listed_.IntLineStart, listed_.IntMoveNum,
                             static_cast<int>(file_.StrListLoadFile.size()));
    w_.fileDisplay().showPage(at.page.start, at.page.end);
    paging_.centreOnRow(at.row);
}

void FileWatchCommands::MenuFileReloadClick() {
    if (file_.StrLoadFileName.empty() || w_.longWork().refuses()) {
        return;
    }
    const QModelIndex current = w_.list()->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    // The filter and sort display ends with the reload; the line stays.
    const int line = static_cast<int>(w_.listModel()->rows().lineIndex(row));
    const int pageStart = listed_.IntLineStart;
    // As a reload in another character code: the display and CSV modes stay.
    w_.fileDisplay().SetLoadIndexFromMenu();
    if (!w_.fileDisplay().LoadFile()) {
        return;  // told; the lines on display stay
    }
    const auto at = vorn::reloadPosition(listed_.BoolLoadAll, pageStart, line, listed_.IntMoveNum,
                                         static_cast<int>(file_.StrListLoadFile.size()));
    w_.fileDisplay().showPage(at.page.start, at.page.end);
    paging_.centreOnRow(at.row);
    w_.list()->setFocus();
}

}  // namespace vornui
