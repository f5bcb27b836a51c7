/*
 * Opens a single file in the main window, named either by a drop or by the Open dialog. Both ways
 * end in openFile on the window, with false for a drop and true for the dialog. They share the
 * viewer state: a drop leaves its names there, and the dialog starts from the last file chosen and
 * replaces it.
 */
#include "core/FileOpenCommands.h"

#include <QMimeData>
#include <QUrl>

#include "app/TFormMain.h"
#include "common/Dialogs.h"
#include "common/FileNames.h"
#include "common/QtText.h"
#include "settings/ini_file.h"
#include "settings/settings_schema.h"

namespace vornui {

const QString FileOpenCommands::kOpenFilter = QStringLiteral(
    "Text(*.txt;*.ini;*js;*.his;*.csv;*.tsv)|*.txt;*.ini;*js;*.his;*.csv;*.tsv|Java(*.java;*.xml)|"
    "*.java;*.xml|All(*.*)|*.*");

FileOpenCommands::FileOpenCommands(TFormMain& window) : QObject(&window), w_(window) {}

void FileOpenCommands::WMDropFiles(const QMimeData& data) {
    vorn::ViewerState& st = w_.state();
    // Emptied first, so names from an earlier drop do not count in the size checks below.
    st.StrListDropName.clear();
    for (const QUrl& url : data.urls()) {
        st.StrListDropName.push_back(u16(url.isLocalFile() ? url.toLocalFile() : url.toString()));
    }
    // With exactly two arguments the drop is refused whatever it holds, though its names are
    // already in the state by then.
    if (w_.arguments().size() == 2) {
        dialogs().showMessage(&w_,
                              QStringLiteral("ファイラーとの連携では、ドロップの操作はできません"));
        return;
    }
    if (st.StrListDropName.empty()) {
        dialogs().showMessage(&w_, QStringLiteral("ドロップされたファイルの個数が０です"));
        return;
    }
    if (st.StrListDropName.size() > 1) {
        dialogs().showMessage(&w_, QStringLiteral("ドロップするファイルは１個にしてください"));
        return;
    }
    const QString path = qs(st.StrListDropName.front());
    if (!isRegularFile(path)) {
        // Shown after the drop has finished, like the other deferred notices.
        w_.Timer2->start();
        return;
    }
    w_.openFile(path, false);
}

void FileOpenCommands::MenuOpenClick() {
    vorn::ViewerState& st = w_.state();
    w_.UpdateHistory();
    const QString last = qs(st.StrLoadFolderFile);
    // For "/data/a.csv" cut is 5: folder "/data/", name "a.csv". Without a slash cut is -1, which
    // gives an empty folder and the whole text as name.
    const qsizetype cut = last.lastIndexOf(QLatin1Char('/'));
    const auto chosen =
        dialogs().openFileName(&w_, last.left(cut + 1), last.mid(cut + 1), kOpenFilter);
    // Leaving here changes nothing but the history, which was updated before the dialog opened.
    if (!chosen) {
        return;
    }
    if (chosen->isEmpty()) {
        dialogs().showMessage(&w_, QStringLiteral("ファイル名が設定されていません"));
        return;
    }
    const vorn::IniFile ini(vorn::settingsFilePath());
    // A status with a value means the write failed. That is only told: the name is still kept for
    // this run and the file still opened.
    if (const vorn::Status s = ini.write(vorn::keys::Load::FolderFile, u16(*chosen))) {
        dialogs().showMessage(&w_, qs(s->message));
    }
    st.StrLoadFolderFile = u16(*chosen);
    // A typed name that does not exist is reported by the load; the steps still run.
    w_.openFile(*chosen, true);
}

}  // namespace vornui
