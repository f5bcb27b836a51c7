/*
 * Brings a file to the window from a drop, the Open dialog or a recent-files item, and keeps the
 * two lists of earlier files. The three ways in end in FileDisplay::openFile; drops and recent
 * items first have the path looked at, while a path from the dialog goes straight to the load. A
 * load that succeeds calls back UpdateRecent and then SetMenuRecent, so the menu follows the list.
 * UpdateHistory has to run before openFile, because it records the name still in the shared state.
 */
#include "ui/file/FileOpenCommands.h"

#include <QAction>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "logic/settings/ini_file.h"
#include "logic/settings/recent_history.h"
#include "logic/settings/settings_schema.h"
#include "logic/state/viewer_state.h"
#include "ui/common/Dialogs.h"
#include "ui/common/FileNames.h"
#include "ui/common/MainWindowView.h"
#include "ui/common/QtText.h"
#include "ui/common/SettingsWrites.h"
#include "ui/common/SideFileTrouble.h"
#include "ui/file/FileDisplay.h"

namespace vornui {

const QString FileOpenCommands::kOpenFilter = QStringLiteral(
    "Text(*.txt;*.ini;*js;*.his;*.csv;*.tsv)|*.txt;*.ini;*js;*.his;*.csv;*.tsv|Java(*.java;*.xml)|"
    "*.java;*.xml|All(*.*)|*.*");

FileOpenCommands::FileOpenCommands(MainWindowView& view, vorn::OpenedFiles& opened,
                                   const vorn::FileOnDisplay& file)
    : QObject(view.widget()),
      w_(view),
      opened_(opened),
      file_(file),
      missingNotice_(deferredNotice(this, view.widget(), 200,
                                    QStringLiteral("ファイルがありません"),
                                    QStringLiteral("Timer2"))) {
    // Files dropped from the desktop open here.
    view.widget()->setAcceptDrops(true);
    view.widget()->installEventFilter(this);
}

bool FileOpenCommands::eventFilter(QObject* watched, QEvent* event) {
    // False passes the event on to its normal handling; true below ends it here.
    if (watched != w_.widget())
        return false;
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
            auto* e = static_cast<QDragMoveEvent*>(event);
            if (e->mimeData()->hasUrls())
                e->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            e->acceptProposedAction();
            // The window that takes a drop comes to the front, restored if it was
            // minimised.
            QWidget* window = w_.widget();
            if (window->isMinimized())
                window->showNormal();
            window->raise();
            window->activateWindow();
            WMDropFiles(*e->mimeData());
            return true;
        }
        default:
            return false;
    }
}

void FileOpenCommands::WMDropFiles(const QMimeData& data) {
    vorn::OpenedFiles& st = opened_;
    // Cleared first, so the count tested below is that of this drop alone.
    st.StrListDropName.clear();
    for (const QUrl& url : data.urls()) {
        // A URL that is not a local file keeps its text form and still counts as one dropped item.
        st.StrListDropName.push_back(u16(url.isLocalFile() ? url.toLocalFile() : url.toString()));
    }
    // Exactly two arguments refuse the drop whatever it holds, so this comes before the count is
    // judged.
    if (w_.arguments().size() == 2) {
        dialogs().showMessage(w_.widget(),
                              QStringLiteral("ファイラーとの連携では、ドロップの操作はできません"));
        return;
    }
    if (st.StrListDropName.empty()) {
        dialogs().showMessage(w_.widget(), QStringLiteral("ドロップされたファイルの個数が０です"));
        return;
    }
    if (st.StrListDropName.size() > 1) {
        dialogs().showMessage(w_.widget(),
                              QStringLiteral("ドロップするファイルは１個にしてください"));
        return;
    }
    const QString path = qs(st.StrListDropName.front());
    const std::optional<bool> regular = w_.fileDisplay().isRegularFileLooked(path);
    if (!regular) {
        return;  // given up: the share does not answer
    }
    if (!*regular) {
        // Shown after the drop has finished, like the other deferred notices.
        tellMissingFile();
        return;
    }
    w_.fileDisplay().openFile(path, false);
}

void FileOpenCommands::tellMissingFile() {
    // Starting a QTimer that is already running begins its wait again.
    missingNotice_->start();
}

void FileOpenCommands::MenuOpenClick() {
    vorn::OpenedFiles& st = opened_;
    // Recorded before the dialog appears, so the file on display enters the history even when the
    // dialog is cancelled.
    UpdateHistory();
    const QString last = qs(st.StrLoadFolderFile);
    // "/data/a.csv" gives cut 5: folder "/data/", name "a.csv". Without a slash cut is -1, so the
    // folder is empty and the whole text is the name.
    const qsizetype cut = last.lastIndexOf(QLatin1Char('/'));
    const auto chosen =
        dialogs().openFileName(w_.widget(), last.left(cut + 1), last.mid(cut + 1), kOpenFilter);
    if (!chosen) {
        return;
    }
    if (chosen->isEmpty()) {
        dialogs().showMessage(w_.widget(), QStringLiteral("ファイル名が設定されていません"));
        return;
    }
    // A failed write is only told: the choice is still kept in memory for the next dialog, and the
    // file still opens.
    if (const vorn::Status s = settingsWrites().now(vorn::keys::Load::FolderFile, u16(*chosen))) {
        dialogs().showMessage(w_.widget(), qs(s->message));
    }
    st.StrLoadFolderFile = u16(*chosen);
    // A typed name that does not exist is reported by the load; the steps still run.
    w_.fileDisplay().openFile(*chosen, true);
}

// Fills the state only; the menu items get their text from SetMenuRecent.
void FileOpenCommands::read(const vorn::IniReader& ini) {
    vorn::OpenedFiles& st = opened_;
    st.StrListHistory = vorn::loadHistory();
    st.StrListRecent = vorn::loadRecent();
    st.StrLoadFolderFile = ini.read(vorn::keys::Load::FolderFile);
}

void FileOpenCommands::UpdateRecent() {
    // The test for empty keeps an unset passing_ from matching an empty file name.
    if (!passing_.empty() && file_.StrLoadFileName == passing_)
        return;
    reportSideFile(w_.widget(), vorn::recordRecent(opened_.StrListRecent, file_.StrLoadFileName));
}

void FileOpenCommands::SetMenuRecent() {
    const auto captions = vorn::recentMenuCaptions(opened_.StrListRecent);
    for (int n = 1; n <= 6; ++n) {
        // The item shows the name; its data keeps the bytes that open the file.
        QAction* item = w_.menuItem(recentItem(n));
        // Items count from 1 and captions from 0: item 6 takes captions[5], so there must be at
        // least six captions.
        const QString caption = qs(captions[static_cast<std::size_t>(n - 1)]);
        item->setText(shownName(caption));
        item->setData(caption);
    }
}

void FileOpenCommands::UpdateHistory() {
    if (!passing_.empty() && file_.StrLoadFileName == passing_)
        return;
    reportSideFile(w_.widget(), vorn::recordHistory(opened_.StrListHistory, file_.StrLoadFileName));
}

void FileOpenCommands::MenuRecentClick(int n) {
    const QAction* item = w_.menuItem(recentItem(n));
    const QString kept = item->data().toString();
    // The kept data counts only while its shown form equals the item's text; after any other
    // change of the text, the text itself is used.
    const QString caption = shownName(kept) == item->text() ? kept : item->text();
    const QString path = qs(vorn::recentPathFromCaption(u16(caption)));
    if (path.isEmpty()) {
        dialogs().showMessage(w_.widget(), QStringLiteral("ファイルがありません"));
        return;
    }
    const std::optional<bool> regular = w_.fileDisplay().isRegularFileLooked(path);
    if (!regular) {
        return;  // given up: the share does not answer
    }
    if (!*regular) {
        dialogs().showMessage(w_.widget(), QStringLiteral("ファイルがありません"));
        return;
    }
    // Reached only once the file is known to exist, so a missing file or an abandoned look leaves
    // the history as it was.
    UpdateHistory();
    w_.fileDisplay().openFile(path, true);
}

}  // namespace vornui
