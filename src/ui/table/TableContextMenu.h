#pragma once
// The menu of the right button over the list: over a cell or a row (column "No"), and
// over a column's caption. It opens with the keyboard's menu key and Shift+F10 too, at
// the current cell. Its items are the menu bar's own commands, so every one keeps its
// key; they act on the current cell, which the click moves to the cell or column under
// the pointer. A click inside a selection of several rows or cells keeps it, so the
// copies take the selection. Esc closes the menu, nothing else.

#include <QObject>
#include <QPoint>

class QMenu;
class QModelIndex;
class QTableView;

namespace vornui {

class MainWindowView;

class TableContextMenu : public QObject {
    Q_OBJECT
  public:
    explicit TableContextMenu(MainWindowView& view);

    QMenu& menu() { return *menu_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void openAtCell(const QModelIndex& at, QPoint global);
    void openAtCaption(int column, QPoint global);
    void openAtCurrentCell();

    MainWindowView& view_;
    // The list, kept: its events come in while the window is taken down too.
    QTableView& list_;
    QMenu* menu_;
};

}  // namespace vornui
