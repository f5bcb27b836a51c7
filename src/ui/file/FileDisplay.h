#pragma once
// The file on display and the rows of the list: the load (on a worker for a large
// file), the caption, and the build of the page, the all-lines display or the
// filtered and sorted rows from the state.

#include <QString>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QTimer;

namespace vorn {
struct ViewerState;
}  // namespace vorn

namespace vornui {

class BackgroundLoad;
class FileOpenCommands;
class FileWatchCommands;
class HighLightCommands;
class MainWindowView;
class RowViewCommands;
class TableCommands;

class FileDisplay {
  public:
    struct Parts {
        TableCommands& table;
        HighLightCommands& highlight;
        FileWatchCommands& fileWatch;
        RowViewCommands& rowViews;
        FileOpenCommands& fileOpen;
        QComboBox& dispNum;
    };
    // `state`: the whole of it, which the load and the build fill.
    FileDisplay(MainWindowView& view, vorn::ViewerState& state, Parts parts);

    // The character code the menu checks, for the next load.
    void SetLoadIndexFromMenu();
    // False when the file could not be shown (the message is out) or the load was stopped.
    bool LoadFile();
    // The caption's file name as the menu asks.
    void InformationUpDate();
    // Builds the rows of the list anew from the state (page or all lines).
    void SetListData();
    // Shows the lines [start, end] as the page.
    void showPage(int start, int end);
    // The load sequence: path, character code, load, first page, build, focus.
    // `resetModes` also switches the all-lines display off and the CSV mode to automatic.
    void openFile(const QString& path, bool resetModes);
    // The all-lines display off and the CSV mode automatic, as for a newly named file.
    void resetDisplayModes();
    // Shows `fields` field columns from now on, and builds the rows again.
    void setFieldColumns(int fields);

    // While a large file loads the window closes only once the load has stopped: true
    // when a load was running and now stops to close.
    bool closeAfterLoad();
    bool loading() const { return load_ != nullptr; }
    // Whether `name` is a regular file, looked at as a load looks (a share that does not
    // answer holds up the look, not the window); nullopt when the look was given up.
    std::optional<bool> isRegularFileLooked(const QString& name);
    // How long the file being loaded or looked at has gone without answering.
    std::chrono::steady_clock::duration loadWaiting() const;

  private:
    void setPage(int start, int end);
    // After a load that failed or was stopped: the codes of the file still shown.
    void keepShownCodes();
    // A row of the list was cut at the last field column: told once per file.
    void tellMoreFields(int row, std::u16string_view head);

    MainWindowView& view_;
    vorn::ViewerState& state_;
    Parts p_;
    BackgroundLoad* load_ = nullptr;  // while a file loads or is looked at
    bool shownOnShare_ = false;       // the file on display lies on a share
    // A load's notices, told once the load is over.
    QTimer* lfInLineNotice_;
    QTimer* unknownCodeNotice_;
    // The codes the panels told for the file on display; empty before the first.
    struct ShownCodes {
        std::u16string charCode;
        std::u16string lineEnd;
    } shownCodes_;
    // The load's notices the user saw for the file on display.
    struct Told {
        std::u16string file;
        std::vector<std::u16string> warnings;
        bool lfInLine = false;
        bool unknownCode = false;
        bool moreFields = false;
    } told_;
};

}  // namespace vornui
