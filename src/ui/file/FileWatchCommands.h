#pragma once
// The file on display as it is on disk: a look every second (and after every page
// build) tells the user in the status bar when it changed, and the reload command
// reads it again on the user's word, keeping the line the user was on. Nothing is
// reloaded unasked: only when the user turned following on does a file that grew at
// its end show its new last line by itself. Owned by the main window. The looks are
// made on a thread of their own and answer on the UI thread: a share that stops
// answering holds up the look, not the window, and after 2 s without an answer (of
// the look or of the rows' reads) the status bar says so until the share answers.

#include <QObject>
#include <memory>

#include "logic/loading/read_thread.h"

class QTimer;

namespace vorn {
struct FileOnDisplay;
struct ListedLines;
}  // namespace vorn

namespace vornui {

class MainWindowView;
class PagingCommands;

class FileWatchCommands : public QObject {
    Q_OBJECT
  public:
    // It reads the file on display and its page; the reload goes through the file display.
    FileWatchCommands(MainWindowView& window, PagingCommands& paging,
                      const vorn::FileOnDisplay& file, const vorn::ListedLines& listed);

    // Looks at the file now (or once more when a look is under way); a change is
    // told once per load, when the look answers.
    void checkNow();
    // A look is under way or asked for.
    bool looking() const { return looking_; }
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
    // On the UI thread, once the look answered.
    void lookAnswered();
    // Each second: the notice while the share does not answer.
    void tellIfNotAnswering();

    MainWindowView& w_;
    PagingCommands& paging_;
    const vorn::FileOnDisplay& file_;
    const vorn::ListedLines& listed_;
    QTimer* timer_;
    bool told_ = false;
    bool follow_ = false;
    bool loading_ = false;
    bool followLoad_ = false;
    bool looking_ = false;
    bool lookAgain_ = false;
    struct Look;
    std::shared_ptr<Look> look_;  // the look under way
    vorn::ReadThread reads_;
};

}  // namespace vornui
