#pragma once
// The main window: the table of the file on display, its menus, panels and status
// bars. It wires user actions to the logic library and shows the results.

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <QTimer>
#include <array>
#include <map>
#include <memory>

#include "logic/common/side_file_guard.h"
#include "logic/settings/ini_file.h"
#include "logic/state/viewer_state.h"
#include "ui/common/MainWindowView.h"
#include "ui/common/MenuItems.h"
#include "ui/table/ListLook.h"

namespace vornui {

class FileDisplay;
class BoundsKeeper;
class CsvTableModel;
class FileOpenCommands;
class FileWatchCommands;
class LauncherCommands;
class CompanionLookCommands;
class CommandLineOpen;
class DialogCommands;
class DisplayCommands;
class FilerCommands;
class KeyCommands;
class WindowKeys;
class HighLightCommands;
class PagingCommands;
class SearchCommands;
class TableCommands;
class LongWork;
class MenuOptions;
class CopyCommands;
class RowViewCommands;
class StatusBars;

class TFormMain : public QMainWindow, public MainWindowView {
    Q_OBJECT
  public:
    // `arguments`: the command-line arguments after the program path.
    explicit TFormMain(QStringList arguments, QWidget* parent = nullptr);
    // Must be defined where FileDisplay and MenuOptions are complete types, because the unique_ptr
    // members delete them there. Child widgets and objects still alive go later, in the base class
    // destructor, when st_ and the other members are already gone.
    ~TFormMain() override;

    // The view the features see.
    QWidget* widget() override { return this; }
    const QStringList& arguments() const override { return args_; }
    QTableView* list() const override { return ListView1; }
    CsvTableModel* listModel() const override { return model_; }
    ListLook& listLook() override { return *listLook_; }
    bool listBusy() const override;
    QAction* menuItem(MenuId id) const override;
    QAction* menuItem(const QString& name) const override;
    StatusBars& statusBars() override { return *bars_; }
    FileDisplay& fileDisplay() override { return *shown_; }

    // Feature commands.
    FileOpenCommands& fileOpen() { return *fileOpen_; }
    FileWatchCommands& fileWatch() { return *fileWatch_; }
    LauncherCommands& launcher() { return *launcher_; }
    SearchCommands* searchCommands() const { return search_; }
    TableCommands* tableCommands() const { return table_; }
    HighLightCommands* highLightCommands() const { return highlight_; }
    PagingCommands* paging() const { return paging_; }
    DisplayCommands* display() const { return display_; }
    LongWork& longWork() override { return *work_; }
    CopyCommands& copyCommands() { return *copy_; }
    RowViewCommands& rowViews() { return *rowViews_; }
    FilerCommands& filer() { return *filer_; }
    CompanionLookCommands& companionLook() { return *look_; }
    KeyCommands* keyCommands() const { return keyCommands_; }

    // The whole viewer state: the window reads and writes the settings with it and hands
    // its parts to the features (see MainWindowView.h); the tests look at it here.
    vorn::ViewerState& state() { return st_; }
    const vorn::ViewerState& state() const { return st_; }

  public slots:
    void MenuCsvListCloseClick();

  protected:
    void setVisible(bool visible) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    void buildWindow();
    // The menus from the table of their items, then the items to the feature commands.
    void buildMenus();
    void wireMenus();
    // Controls to the feature commands.
    void wireControls();
    void FormCreate();
    void FormShow();
    void FormClose();
    // The end-of-run settings write, once: at the close, or when the window is destroyed
    // without one.
    void writeSettingsAtEnd();
    void FormResize();
    void releaseStartNotices(const QWidget* goingAway = nullptr);

    // The controls: the tests see them through their view of the window.
    friend class TFormMainTestView;
    QTableView* ListView1 = nullptr;
    QWidget* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;  // display rows
    QComboBox* ComboBox2 = nullptr;  // column width
    QLineEdit* Edit1 = nullptr;
    QPushButton* ButtonPrev = nullptr;
    QPushButton* ButtonNext = nullptr;
    QPushButton* ButtonSearchPrev = nullptr;
    QPushButton* ButtonSearchNext = nullptr;
    QPushButton* ButtonFitColumnWidth = nullptr;
    QPushButton* ButtonCancel = nullptr;

    QStringList args_;
    // The file named on the command line, from before the side files are first
    // written until it is opened: none of them may be written over it.
    vorn::ShownFileMark startFile_;
    vorn::ViewerState st_;
    // The settings as read at start: at the end only what changed since is written.
    vorn::IniSeen settingsSeen_;
    CsvTableModel* model_ = nullptr;
    std::unique_ptr<ListLook> listLook_;
    std::unique_ptr<StatusBars> bars_;
    std::unique_ptr<WindowKeys> keys_;
    FileOpenCommands* fileOpen_ = nullptr;
    FileWatchCommands* fileWatch_ = nullptr;
    LauncherCommands* launcher_ = nullptr;
    FilerCommands* filer_ = nullptr;
    CompanionLookCommands* look_ = nullptr;
    DialogCommands* dialogs_ = nullptr;
    CommandLineOpen* commandLine_ = nullptr;
    KeyCommands* keyCommands_ = nullptr;
    SearchCommands* search_ = nullptr;
    TableCommands* table_ = nullptr;
    HighLightCommands* highlight_ = nullptr;
    PagingCommands* paging_ = nullptr;
    DisplayCommands* display_ = nullptr;
    LongWork* work_ = nullptr;
    CopyCommands* copy_ = nullptr;
    RowViewCommands* rowViews_ = nullptr;
    std::array<QAction*, kMenuItemCount> items_{};
    std::map<QString, MenuId> itemsByName_;
    BoundsKeeper* bounds_ = nullptr;
    std::unique_ptr<MenuOptions> options_;
    std::unique_ptr<FileDisplay> shown_;
    bool placed_ = false;
    bool shownOnce_ = false;
    bool holdingNotices_ = true;  // start-up messages wait for the first show
    bool closedOnce_ = false;
    bool settingsWritten_ = false;
};

}  // namespace vornui
