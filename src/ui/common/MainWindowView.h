#pragma once
// What a feature of the main window sees of it. The main window implements this view;
// the features (search, table, paging, display, highlight, filer, launcher, keys, ...)
// take it instead of the window's class, so they depend on it and on the logic library
// only. Everything here runs on the UI thread.
//
// The viewer state is handed out in parts, through the features' constructors: each
// feature gets the parts it writes and a const view of those it reads.
//   LauncherSlots        LauncherCommands
//   FilerLink            FilerCommands
//   CompanionFolder      CompanionLookCommands
//   KeyMaps              KeyCommands and its keyboard dialog
//   Logs                 FilerCommands writes the start-up log, FileDisplay what is told
//                        later; DialogCommands shows them
//   OpenedFiles          FileOpenCommands
//   HighLightWords       HighLightCommands
//   SearchPlace          SearchCommands; WindowKeys restarts it at the first field
//   MainWindowPlacement  the main window (read at the start, used at the first show)
//   FileOnDisplay        FileDisplay (the load); read by the others
//   ListedLines          the file display and the commands over its rows: TableCommands
//                        (CSV mode, all lines, header line), DisplayCommands (return
//                        mark), PagingCommands (rows per page), RowViewCommands (the
//                        page a sort ends on); the main window sets the rows per page
//                        and the field columns read at the start
//   rowView              RowViewCommands; the filter and the sort read the whole
// Only FileDisplay holds the whole state, which its load and build fill, and the main
// window, which reads and writes the settings at the start and the close. The list's
// model reads it whole (const): its rows are the file, the page and the row view.

#include <QString>
#include <QStringList>
#include <QWidget>

#include "logic/state/viewer_state.h"
#include "ui/common/MenuItems.h"

class QAction;
class QTableView;

namespace vornui {

class CsvTableModel;
class FileDisplay;
class ListLook;
class LongWork;
class StatusBars;

class MainWindowView {
  public:
    // The window itself: the parent of the features' dialogs and messages.
    virtual QWidget* widget() = 0;

    // The command-line arguments after the program path.
    virtual const QStringList& arguments() const = 0;

    // The list of the rows shown, its model and its font and colours.
    virtual QTableView* list() const = 0;
    virtual CsvTableModel* listModel() const = 0;
    virtual ListLook& listLook() = 0;
    // True while long work runs (longWork()): no command may rebuild the list then.
    virtual bool listBusy() const = 0;

    // A menu item by its id, or by its object name. There is always one: a name
    // that names none stops the program (a misspelt name would lose its key).
    virtual QAction* menuItem(MenuId id) const = 0;
    virtual QAction* menuItem(const QString& name) const = 0;

    // The status bars, top and bottom, and their panels.
    virtual StatusBars& statusBars() = 0;

    // The file on display and the rows shown of it.
    virtual FileDisplay& fileDisplay() = 0;

    // The runner of long work: its progress, Esc and input guard.
    virtual LongWork& longWork() = 0;

  protected:
    ~MainWindowView() = default;
};

}  // namespace vornui
