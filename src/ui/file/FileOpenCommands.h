#pragma once
// Opening a file: by dropping it on the main window, through the Open dialog or from
// the recent-files items; and the recent-files and history lists those keep.

#include <QObject>
#include <QString>

class QEvent;
class QMimeData;
class QTimer;

namespace vorn {
class IniReader;
struct FileOnDisplay;
struct OpenedFiles;
}  // namespace vorn

namespace vornui {

class MainWindowView;

class FileOpenCommands : public QObject {
    Q_OBJECT
  public:
    // Takes the files dropped on the window.
    FileOpenCommands(MainWindowView& view, vorn::OpenedFiles& opened,
                     const vorn::FileOnDisplay& file);

    // The Open dialog's filter, in the program's own "text|patterns|..." form.
    static const QString kOpenFilter;

    // A drop of files on the main window. Only one existing file is opened; the
    // display modes stay as they are and the history is left alone.
    void WMDropFiles(const QMimeData& data);
    // "No such file", a moment later: once the drop or the start that named it is over.
    void tellMissingFile();

    // At the start: the recent files, the history and the Open dialog's last file.
    void read(const vorn::IniReader& ini);
    // The file on display goes to the head of the recent files, then into the menu.
    void UpdateRecent();
    void SetMenuRecent();
    // The file on display goes into the history, as it is left.
    void UpdateHistory();
    // Recent-files item n (1 ... 6).
    void MenuRecentClick(int n);
    // A file that goes with the window (the copy of standard input): it never enters
    // the recent files or the history, which would name it after it is gone.
    void neverRemember(std::u16string path) { passing_ = std::move(path); }

  public slots:
    void MenuOpenClick();

  protected:
    // The drags and the drop of files on the window.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    MainWindowView& w_;
    vorn::OpenedFiles& opened_;
    const vorn::FileOnDisplay& file_;
    QTimer* missingNotice_;  // a drop's "no such file", after the drop has finished
    std::u16string passing_;
};

}  // namespace vornui
