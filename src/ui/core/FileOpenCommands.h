#pragma once
// Opening a file by dropping it on the main window or through the Open dialog.

#include <QObject>
#include <QString>

class QMimeData;

namespace vornui {

class TFormMain;

class FileOpenCommands : public QObject {
    Q_OBJECT
  public:
    explicit FileOpenCommands(TFormMain& window);

    // The Open dialog's filter, in the program's own "text|patterns|..." form.
    static const QString kOpenFilter;

    // A drop of files on the main window. Only one existing file is opened; the
    // display modes stay as they are and the history is left alone.
    void WMDropFiles(const QMimeData& data);

  public slots:
    void MenuOpenClick();

  private:
    TFormMain& w_;
};

}  // namespace vornui
