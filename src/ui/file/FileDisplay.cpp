#include "ui/file/FileDisplay.h"

#include <QComboBox>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

#include "logic/common/path_text.h"
#include "logic/common/utf.h"
#include "logic/loading/file_loader.h"
#include "logic/table/page_builder.h"
#include "logic/table/paging.h"
#include "logic/table/row_source.h"
#include "ui/common/Dialogs.h"
#include "ui/common/FileNames.h"
#include "ui/common/MainWindowView.h"
#include "ui/common/QtText.h"
#include "ui/common/SideFileTrouble.h"
#include "ui/common/StatusBars.h"
#include "ui/file/BackgroundLoad.h"
#include "ui/file/DisplayCommands.h"
#include "ui/file/FileOpenCommands.h"
#include "ui/file/FileWatchCommands.h"
#include "ui/longwork/LongWork.h"
#include "ui/rowview/RowViewCommands.h"
#include "ui/search/HighLightCommands.h"
#include "ui/table/CsvTableModel.h"
#include "ui/table/ListLook.h"
#include "ui/table/TableCommands.h"

namespace vornui {

namespace {

// How long a page build waits for its lines before it shows what is not read yet as
// blank rows. A share may never answer: the window's longest pause stays under 50 ms.
// A disk always answers: its page shows filled in, as when it was read here.
constexpr std::chrono::milliseconds kSharePageReadWait{30};
constexpr std::chrono::milliseconds kDiskPageReadWait{2000};

// The text shown for the character-code choice of index 0 ... 10.
QString charCodeChoiceText(int index) {
    return index == 0 ? QStringLiteral("自動検出")
                      : qs(vorn::charCodeText(static_cast<vorn::CharCode>(index)));
}

}  // namespace

FileDisplay::FileDisplay(MainWindowView& view, vorn::ViewerState& state, Parts parts)
    : view_(view),
      state_(state),
      p_(parts),
      lfInLineNotice_(deferredNotice(view.widget(), view.widget(), 300,
                                     QStringLiteral("改行(CrLf)までに、さらに改行(Lf)があります"),
                                     QStringLiteral("Timer4"))),
      unknownCodeNotice_(deferredNotice(
          view.widget(), view.widget(), 300,
          QStringLiteral("不正な文字を含んでいますので\r\n書き換え禁止ファイルとして扱います"),
          QStringLiteral("Timer5"))) {}

void FileDisplay::SetLoadIndexFromMenu() {
    vorn::ViewerState& st = state_;
    int index = 0;
    for (int i = 0; i <= 10; ++i) {
        if (view_.menuItem(readItem(i))->isChecked()) {
            index = i;
            break;
        }
    }
    st.StrLoadChar = u16(charCodeChoiceText(index));
    st.IntLoadCharIndex = static_cast<vorn::CharCode>(index);
    view_.statusBars().set(StatusPanel::CharCode, qs(st.StrLoadChar));
    st.StrLoadReturn = u"Cr+Lf(Windows) ";
}

bool FileDisplay::LoadFile() {
    vorn::ViewerState& st = state_;
    // The name in the state may be the next file's already, the lines still the last's.
    struct WatchPause {
        FileWatchCommands& watch;
        explicit WatchPause(FileWatchCommands& w) : watch(w) { watch.loadStarted(); }
        ~WatchPause() { watch.loadEnded(); }
    } pause(p_.fileWatch);
    BackgroundLoad load(view_.longWork());
    load_ = &load;
    vorn::PreparedLoad prepared = load.run(st.StrLoadFileName, st.IntLoadCharIndex);
    load_ = nullptr;
    if (load.closeRequested()) {
        QTimer::singleShot(0, view_.widget(), &QWidget::close);
    }
    if (load.closeRequested() || prepared.report.cancelled) {
        keepShownCodes();
        return false;  // stopped: the previous file stays
    }
    const bool onShare = load.onShare();
    const vorn::LoadReport report = vorn::applyLoad(st, std::move(prepared));
    if (report.outcome != vorn::LoadReport::Outcome::Loaded) {
        keepShownCodes();
        dialogs().showMessage(view_.widget(), qs(report.message));
        return false;
    }
    shownOnShare_ = onShare;
    InformationUpDate();
    // A file followed as it grows is read again at every growth; what it was told
    // stays told. A file opened, or read again on the user's word, tells it anew.
    if (!p_.fileWatch.followLoad() || told_.file != st.StrLoadFileName) {
        told_ = Told{};
        told_.file = st.StrLoadFileName;
    }
    for (const auto& w : report.warnings) {
        if (std::ranges::find(told_.warnings, w) == told_.warnings.end()) {
            told_.warnings.push_back(w);
            dialogs().showMessage(view_.widget(), qs(w));
        }
    }
    if (report.cleanedCopyError) {
        logSideFile(*report.cleanedCopyError);
    }
    if (report.lfInLineNotice && !std::exchange(told_.lfInLine, true))
        lfInLineNotice_->start();
    if (report.unknownCharCodeNotice && !std::exchange(told_.unknownCode, true))
        unknownCodeNotice_->start();
    StatusBars& bars = view_.statusBars();
    bars.set(StatusPanel::ReadOnly, qs(report.readOnlyPanel));
    bars.set(StatusPanel::CharCode, qs(st.StrLoadChar));
    bars.set(StatusPanel::LineEnd, qs(st.StrLoadReturn));
    shownCodes_ = {st.StrLoadChar, st.StrLoadReturn};
    p_.rowViews.fileLoaded();
    p_.fileOpen.UpdateRecent();
    p_.fileOpen.SetMenuRecent();
    return true;
}

void FileDisplay::keepShownCodes() {
    if (shownCodes_.charCode.empty()) {
        return;  // nothing shown yet: the panel keeps the code asked for
    }
    vorn::ViewerState& st = state_;
    st.StrLoadChar = shownCodes_.charCode;
    st.StrLoadReturn = shownCodes_.lineEnd;
    view_.statusBars().set(StatusPanel::CharCode, qs(st.StrLoadChar));
}

void FileDisplay::InformationUpDate() {
    vorn::ViewerState& st = state_;
    QString name;
    if (view_.menuItem(MenuId::ShowFileNameFull)->isChecked()) {
        name = shownName(qs(st.StrLoadFileName));
    } else if (view_.menuItem(MenuId::ShowFileNameOnly)->isChecked()) {
        name = shownName(qs(vorn::fileNamePart(st.StrLoadFileName)));
    }
    view_.widget()->setWindowTitle(name + captionSuffix());
}

void FileDisplay::SetListData() {
    vorn::ViewerState& st = state_;
    // A second build from inside a running one would pull the rows from under it.
    if (view_.listBusy()) {
        return;
    }
    const vorn::RowSource& rows = view_.listModel()->rows();
    vorn::RowsShown shown = rows.shown();
    vorn::PageBuild b = shown == vorn::RowsShown::Picked     ? vorn::buildRowView(st)
                        : shown == vorn::RowsShown::AllLines ? p_.table.buildAllLines(st)
                                                             : vorn::buildPage(st);
    if (b.stopped) {
        // Esc in the all-lines build: the page display, as the menu had it before.
        st.BoolLoadAll = false;
        view_.menuItem(MenuId::CsvListLoadAll)->setChecked(false);
        p_.dispNum.setEnabled(true);
        shown = vorn::RowsShown::Page;
        b = vorn::buildPage(st);
    }
    p_.highlight.marksChanged();
    if (b.noLines) {
        view_.listModel()->clearRows();
        view_.statusBars().set(StatusPanel::LineCount, qs(b.lineCountText));
        return;
    }
    // Rows are read from the line store when painted, off the UI thread: no copy per row.
    CsvTableModel* model = view_.listModel();
    model->setMoreFields([this](int row, std::u16string_view head) { tellMoreFields(row, head); });
    model->setRows(st.IntStrToCsvIndex, st.StrReturnMark);
    model->setReadLines(&st.StrListLoadFile, [&rows](std::int64_t r) { return rows.lineIndex(r); });
    if (shown == vorn::RowsShown::Page) {
        // A page is read whole at once; a file that answers in time shows it filled in.
        model->readAllRows(shownOnShare_ ? kSharePageReadWait : kDiskPageReadWait);
    }
    view_.listLook().fitLineNumberColumn(false);
    view_.statusBars().set(StatusPanel::LineCount, qs(b.lineCountText));
    view_.statusBars().repaintNow();
    if (b.rows > 0) {
        view_.list()->selectRow(0);
        view_.list()->setCurrentIndex(view_.listModel()->index(0, 0));
        view_.list()->scrollToTop();
    }
    view_.statusBars().set(StatusPanel::FirstLine, qs(b.firstCaption));
    view_.statusBars().set(StatusPanel::LastLine, qs(b.lastCaption));
    view_.statusBars().set(StatusPanel::LineCount, qs(b.lineCountText));
    view_.list()->viewport()->update();
    if (shown == vorn::RowsShown::Page) {
        // Told once per build, when the first line found too long has been read.
        auto told = std::make_shared<bool>(false);
        model->whenRead(
            std::move(b.maybeLongRows), [this, told](std::int64_t, std::u16string_view head) {
                if (head.size() > vorn::kLineLengthLimit && !std::exchange(*told, true)) {
                    state_.BoolStrLengthOver = true;
                    dialogs().showMessage(view_.widget(), qs(vorn::lengthOverMessage()));
                }
            });
    }
    // A build that found the file rewritten under it says so at once.
    p_.fileWatch.checkNow();
}

void FileDisplay::tellMoreFields(int row, std::u16string_view text) {
    if (std::exchange(told_.moreFields, true)) {
        return;
    }
    const vorn::ViewerState& st = state_;
    const int shown = view_.listModel()->fieldColumns();
    const std::int64_t line = view_.listModel()->rows().lineNumber(row);
    // Counted in the head the list reads: a line of gigabytes is not split whole.
    vorn::FieldList fields;
    vorn::splitLine(text, st.IntStrToCsvIndex, fields, vorn::kAllFields);
    const bool head = text.size() >= vorn::kShownLineUnits;
    const QString what = QStringLiteral("%1 列目以降は表示していません").arg(shown + 1);
    const QString why = (head ? QStringLiteral("%1 の %2 行目は %3 列以上です")
                              : QStringLiteral("%1 の %2 行目は %3 列です"))
                            .arg(qs(st.StrLoadFileName))
                            .arg(line)
                            .arg(fields.size());
    state_.laterLog.insert(state_.laterLog.end(), {u16(what), u16(why), u""});
    // Found while a row is painted: the panel changes once the paint is over.
    QMetaObject::invokeMethod(
        view_.widget(), [this, what] { view_.statusBars().set(StatusPanel::Notice, what); },
        Qt::QueuedConnection);
}

void FileDisplay::setFieldColumns(int fields) {
    vorn::ViewerState& st = state_;
    if (fields == st.fieldColumns) {
        return;
    }
    st.fieldColumns = fields;
    view_.listModel()->setFieldColumns(fields);
    told_.moreFields = false;  // what is cut now is cut at another column
    SetListData();
}

void FileDisplay::setPage(int start, int end) {
    vorn::ViewerState& st = state_;
    st.IntLineStart = start;
    st.IntLineEnd = end;
}

void FileDisplay::showPage(int start, int end) {
    setPage(start, end);
    SetListData();
}

void FileDisplay::resetDisplayModes() {
    vorn::ViewerState& st = state_;
    st.BoolLoadAll = false;
    view_.menuItem(MenuId::CsvListLoadAll)->setChecked(false);
    p_.dispNum.setEnabled(true);
    st.IntStrToCsvIndex = vorn::CsvMode::Automatic;
    view_.menuItem(MenuId::CsvAuto)->setChecked(true);
    view_.menuItem(MenuId::CsvEx1)->setChecked(false);
}

void FileDisplay::openFile(const QString& path, bool resetModes) {
    vorn::ViewerState& st = state_;
    // A file that cannot be shown leaves everything as it was, its name included.
    const std::u16string previous = st.StrLoadFileName;
    if (view_.longWork().refuses()) {
        return;
    }
    st.StrLoadFileName = u16(path);
    SetLoadIndexFromMenu();
    if (!LoadFile()) {
        st.StrLoadFileName = previous;
        return;
    }
    const auto page =
        vorn::pageAfterLoad(st.IntMoveNum, static_cast<int>(st.StrListLoadFile.size()));
    setPage(page.start, page.end);
    if (resetModes) {
        resetDisplayModes();
    }
    SetListData();
    view_.list()->setFocus();
}

std::optional<bool> FileDisplay::isRegularFileLooked(const QString& name) {
    BackgroundLoad look(view_.longWork());
    load_ = &look;
    auto regular = std::make_shared<bool>(false);
    const bool answered = look.look([regular, name] { *regular = isRegularFile(name); });
    load_ = nullptr;
    if (look.closeRequested()) {
        QTimer::singleShot(0, view_.widget(), &QWidget::close);
    }
    if (!answered || look.closeRequested()) {
        return std::nullopt;
    }
    return *regular;
}

std::chrono::steady_clock::duration FileDisplay::loadWaiting() const {
    return load_ != nullptr ? load_->waiting() : std::chrono::steady_clock::duration{};
}

bool FileDisplay::closeAfterLoad() {
    if (load_ == nullptr) {
        return false;
    }
    load_->requestClose();
    return true;
}

}  // namespace vornui
