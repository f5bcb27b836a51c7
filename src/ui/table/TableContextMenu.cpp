/*
 * Shows one shared menu over a table, from the pointer or the keyboard. An event filter on the
 * table and its two viewports sorts incoming events into three open functions. These settle the
 * selection model's current cell first, where there is a row to point at, and only then pop the
 * menu up, because its actions carry no target of their own.
 */
#include "ui/table/TableContextMenu.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>
#include <algorithm>

#include "ui/common/MainWindowView.h"
#include "ui/table/CsvTableModel.h"

namespace vornui {

// Both objects have Qt parents, the list for this filter and the window's widget for the menu, so
// neither is deleted by hand.
TableContextMenu::TableContextMenu(MainWindowView& view)
    : QObject(view.list()), view_(view), list_(*view.list()), menu_(new QMenu(view.widget())) {
    menu_->setObjectName(QStringLiteral("TableContextMenu"));
    using M = MenuId;
    const MenuId groups[][3] = {
        {M::CsvListCopyCell, M::CsvListCopyLine, M::CsvListCopySelection},
        {M::CsvListSortAsc, M::CsvListSortDesc, M::CsvListSortOff},
        {M::CsvListFilterByCell, M::CsvListFitThisColumn, M::AddHeader},
    };
    for (const auto& group : groups) {
        if (!menu_->isEmpty()) {
            menu_->addSeparator();
        }
        for (const MenuId id : group) {
            menu_->addAction(view_.menuItem(id));
        }
    }
    QTableView* list = &list_;
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    list->horizontalHeader()->viewport()->installEventFilter(this);
}

bool TableContextMenu::eventFilter(QObject* watched, QEvent* e) {
    QTableView* list = &list_;
    if (e->type() == QEvent::KeyPress && watched == list) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // Masks out other bits such as the keypad's, so only these four decide: Shift+Menu does
        // not match.
        const auto mods = k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                            Qt::AltModifier | Qt::MetaModifier);
        if ((k->key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
            (k->key() == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
            openAtCurrentCell();
            return true;
        }
        return false;
    }
    if (e->type() != QEvent::ContextMenu) {
        return false;
    }
    const auto* c = static_cast<QContextMenuEvent*>(e);
    // A key press may also arrive as a context-menu event. It is consumed here on whichever object
    // it reaches, but opens the menu only for the list.
    if (c->reason() != QContextMenuEvent::Mouse) {
        if (watched == list) {
            openAtCurrentCell();
        }
        return true;
    }
    if (watched == list->viewport()) {
        // Below the last row the index is invalid: no menu opens, yet the event is still consumed.
        openAtCell(list->indexAt(c->pos()), c->globalPos());
        return true;
    }
    if (watched == list->horizontalHeader()->viewport()) {
        const int column = list->horizontalHeader()->logicalIndexAt(c->pos());
        if (column >= 0) {
            openAtCaption(column, c->globalPos());
        }
        return true;
    }
    return false;
}

void TableContextMenu::openAtCell(const QModelIndex& at, QPoint global) {
    if (!at.isValid()) {
        return;
    }
    QItemSelectionModel* selection = view_.list()->selectionModel();
    // With 5 columns, a single range of 1x2 or 3x5 is a block and stays. One full row (1x5) or
    // several separate ranges are not, so the clicked row replaces them.
    const bool inBlock = selection->isSelected(at) && selection->selection().size() == 1 &&
                         (selection->selection().first().height() > 1 ||
                          selection->selection().first().width() < at.model()->columnCount());
    selection->setCurrentIndex(
        at, inBlock ? QItemSelectionModel::NoUpdate
                    : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    menu_->popup(global);
}

void TableContextMenu::openAtCaption(int column, QPoint global) {
    QTableView* list = view_.list();
    const int row = currentOrFirstShownRow(*list);
    // Without rows the current cell stays as it was, but the menu still opens.
    if (row >= 0) {
        const bool selected = list->selectionModel()->hasSelection();
        list->selectionModel()->setCurrentIndex(
            view_.listModel()->index(row, column),
            selected ? QItemSelectionModel::NoUpdate
                     : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    menu_->popup(global);
}

void TableContextMenu::openAtCurrentCell() {
    QTableView* list = view_.list();
    // Keeps a second event for the same key press from moving the open menu.
    if (menu_->isVisible()) {
        return;
    }
    QModelIndex at = list->currentIndex();
    if (!at.isValid()) {
        const int row = currentOrFirstShownRow(*list);
        if (row < 0) {
            return;
        }
        at = view_.listModel()->index(row, 0);
        list->selectionModel()->setCurrentIndex(
            at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // At the cell's lower left, kept inside the list where the cell is scrolled away.
    const QRect area = list->viewport()->rect();
    // In viewport coordinates, so it can lie outside: in an area 400 high, a cell bottom of 520
    // becomes 399.
    const QRect cell = list->visualRect(at);
    const QPoint corner(std::clamp(cell.left(), area.left(), area.right()),
                        std::clamp(cell.bottom(), area.top(), area.bottom()));
    menu_->popup(list->viewport()->mapToGlobal(corner));
}

}  // namespace vornui
