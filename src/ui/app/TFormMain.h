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

#include "keys/key_map_file.h"
#include "settings/ini_file.h"
#include "state/viewer_state.h"

namespace vornui {

class BackgroundLoad;
class BoundsKeeper;
class CsvTableModel;
class FileOpenCommands;
class LauncherCommands;
class CompanionLookCommands;
class DialogCommands;
class DisplayCommands;
class FilerCommands;
class KeyCommands;
class HighLightCommands;
class PagingCommands;
class SearchCommands;
class TableCommands;
class TStatusBarPanels;

class TFormMain : public QMainWindow {
    Q_OBJECT
  public:
    // `arguments`: the command-line arguments after the program path.
    explicit TFormMain(QStringList arguments, QWidget* parent = nullptr);
    ~TFormMain() override;

    vorn::ViewerState& state() { return st_; }
    const vorn::ViewerState& state() const { return st_; }
    // A menu item by its name ("MenuCsvListNext", ...); nullptr when there is none.
    QAction* menuItem(const QString& name) const;
    CsvTableModel* listModel() const { return model_; }
    // The command-line arguments after the program path.
    const QStringList& arguments() const { return args_; }

    // Feature commands.
    FileOpenCommands& fileOpen() { return *fileOpen_; }
    LauncherCommands& launcher() { return *launcher_; }
    SearchCommands* searchCommands() const { return search_; }
    TableCommands* tableCommands() const { return table_; }
    HighLightCommands* highLightCommands() const { return highlight_; }
    PagingCommands* paging() const { return paging_; }
    DisplayCommands* display() const { return display_; }
    // True while a long loop over the list runs: no command may rebuild the list then.
    bool listBusy() const;

    // Controls.
    TStatusBarPanels* StatusBar3 = nullptr;  // top
    TStatusBarPanels* StatusBar2 = nullptr;  // bottom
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
    QTimer* Timer2 = nullptr;
    QTimer* Timer3 = nullptr;
    QTimer* Timer4 = nullptr;
    QTimer* Timer5 = nullptr;
    QTimer* Timer8 = nullptr;

    // The list font and colours as the font and colour dialogs hold them.
    QFont FontDialog1Font;
    QColor FontDialog1Color;
    QColor ColorDialog1Color;  // list background
    QColor ColorDialog2Color;  // highlighted rows

    // Operations other windows and tests reach.
    // False when the file could not be shown (the message is out) or the load was stopped.
    bool LoadFile();
    void SetListData();
    void InformationUpDate();
    void SetLoadIndexFromMenu();
    void UpdateRecent();
    void SetMenuRecent();
    void UpdateHistory();
    // Sets the status panel text on both bars.
    void setPanelText(int panel, const QString& text);
    // Shows the lines [start, end] as the page.
    void showPage(int start, int end);
    // The load sequence: path, character code, load, first page, build, focus.
    // `resetModes` also switches the all-lines display off and the CSV mode to automatic.
    void openFile(const QString& path, bool resetModes);
    // The list's look: the viewer's own (the font and colour dialogs) or another.
    void applyListFont();
    void applyListColours();
    void setListFont(const QFont& font);
    void setListColour(QPalette::ColorRole role, const QColor& colour);
    // Column 0 is as wide as the font asks (`fromFont`), or as it was, and always wide
    // enough that no line number on the list is cut.
    void fitLineNumberColumn(bool fromFont);
    FilerCommands& filer() { return *filer_; }
    CompanionLookCommands& companionLook() { return *look_; }
    // Rebuilds the catalogue StrListKeyMapOriginal from the menu captions of the moment:
    // ExeType 0 the olviFM key set, any other value the Notepad key set.
    void InitKeyMap(int ExeType);
    // Gives the menu items the shortcuts of `binding`; a failed read or write of the
    // key map file is shown when `reportErrors`.
    void applyKeyBinding(const vorn::KeyBinding& binding, bool reportErrors = true);
    KeyCommands* keyCommands() const { return keyCommands_; }

  public slots:
    void MenuCsvListCloseClick();

  protected:
    void setVisible(bool visible) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

  private:
    void buildWindow();
    void buildMenus();
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption,
                     bool checkable = false);
    void FormCreate();
    void FormShow();
    void placeAtFirstShow();
    void FormClose();
    void FormDestroy();
    void FormResize();
    void openFromCommandLine(const QString& path);
    // The windows found at start, with the window's own among them, after `head`.
    void logWindowsAtStart(std::vector<std::u16string> head, int triesLeft);
    void resetDisplayModes();
    void setPage(int start, int end);
    void showNotice(const QString& text);
    void MenuRecentClick(int n);
    void CloseKeyOptionClick(const QString& item, bool nowChecked);
    // The key map: catalogue, start-up check of the key map file, binding.
    void bindKeysAtFirstShow();
    // A failed read or write of the key map file is shown unless already reported.
    void SetShortCutKey(bool reportErrors = true);
    // Key preview: runs before the focused control sees the key. True: key consumed.
    bool FormKeyDown(QKeyEvent* e);

    QStringList args_;
    vorn::ViewerState st_;
    // The settings as read at start: at the end only what changed since is written.
    vorn::IniSeen settingsSeen_;
    CsvTableModel* model_ = nullptr;
    FileOpenCommands* fileOpen_ = nullptr;
    LauncherCommands* launcher_ = nullptr;
    FilerCommands* filer_ = nullptr;
    CompanionLookCommands* look_ = nullptr;
    DialogCommands* dialogs_ = nullptr;
    KeyCommands* keyCommands_ = nullptr;
    SearchCommands* search_ = nullptr;
    TableCommands* table_ = nullptr;
    HighLightCommands* highlight_ = nullptr;
    PagingCommands* paging_ = nullptr;
    DisplayCommands* display_ = nullptr;
    std::map<QString, QAction*> items_;
    BoundsKeeper* bounds_ = nullptr;
    bool placed_ = false;
    BackgroundLoad* load_ = nullptr;  // while a large file loads
    bool shownOnce_ = false;
    bool closedOnce_ = false;
    bool destroyed_ = false;
};

}  // namespace vornui
