#pragma once
// The file on display as it is on disk: a look every second (and after every page
// build) tells the user in the status bar when it changed, and the reload command
// reads it again on the user's word, keeping the line the user was on. Nothing is
// reloaded unasked: only when the user turned following on does a file that grew at
// its end show its new last line by itself. Owned by the main window; runs on the UI
// thread.

#include <QObject>

class QTimer;

namespace vornui {

class MainWindowView;
class PagingCommands;

class FileWatchCommands : public QObject {
    Q_OBJECT
  public:
    FileWatchCommands(MainWindowView& window, PagingCommands& paging);

    // Looks at the file now; a change is told once per load.
    void checkNow();
    // While a load runs the name and the lines in the state belong to different files:
    // nothing is looked at, and what was told goes when it ends, shown or not.
    void loadStarted();
    void loadEnded();
    // The load that runs was started by following the file, not by the user.
    bool followLoad() const { return followLoad_; }

  public slots:
    void MenuFileReloadClick();
    void MenuFileFollowClick(bool nowChecked);

  private:
    // Reads the grown file and selects its last line.
    void followEnd();

    MainWindowView& w_;
    PagingCommands& paging_;
    QTimer* timer_;
    bool told_ = false;
    bool follow_ = false;
    bool loading_ = false;
    bool followLoad_ = false;
};

}  // namespace vornui
