/*
 * Extends the selection of a table view from a fixed anchor cell to a moving cursor. An event
 * filter on the list and its viewport hands key and mouse events to key() and mouse(), which work
 * out the new cursor, and extendTo() selects what lies between. A plain move of the current cell
 * comes back through currentChanged and sets the anchor anew, while `applying_` hides the moves
 * made here from that handler. selectedBlock() works apart from this and reads the result back
 * from the selection model.
 */
#include "ui/table/BlockSelection.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>

namespace vornui {

// Gives the smallest rectangle round the selected ranges. Rows 2 to 3 and row 7 come out as top 2
// and bottom 7, with the rows between counted in. With nothing selected top stays -1 and empty()
// is true.
ListBlock selectedBlock(const QTableView& list) {
    const QItemSelection selection = list.selectionModel()->selection();
    ListBlock b;
    for (const QItemSelectionRange& r : selection) {
        if (!r.isValid()) {
            continue;
        }
        if (b.empty()) {
            b = {r.top(), r.bottom(), r.left(), r.right(), false};
        } else {
            b.top = std::min(b.top, r.top());
            b.bottom = std::max(b.bottom, r.bottom());
            b.left = std::min(b.left, r.left());
            b.right = std::max(b.right, r.right());
        }
    }
    b.wholeRows = !b.empty() && b.left == 0 && b.right == list.model()->columnCount() - 1;
    return b;
}

// The selection model connected here is the one the list has now, and setModel() would give the
// list a new one, so the model has to be set before this object is made.
BlockSelection::BlockSelection(QTableView& list) : QObject(&list), list_(list) {
    list_.installEventFilter(this);
    list_.viewport()->installEventFilter(this);
    // Any move of the current cell that is not an extension starts again from it.
    connect(list_.selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // The move comes from extendTo() or mouse(): the anchor has to stay where the
                // extension began.
                if (applying_) {
                    return;
                }
                anchorRow_ = current.isValid() ? current.row() : -1;
                anchorColumn_ = current.isValid() ? current.column() : 0;
                wholeRows_ = true;
            });
}

bool BlockSelection::eventFilter(QObject* watched, QEvent* e) {
    // The type first: the list's parts send events while the list is taken down.
    switch (e->type()) {
        case QEvent::KeyPress:
            return watched == &list_ && key(static_cast<QKeyEvent*>(e));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            return watched == list_.viewport() && mouse(e);
        default:
            return false;
    }
}

// The distance from the first to the last row in view, so a page step leaves one row in common:
// rows 10 to 29 in view give 19. Where the rows end above the bottom edge, rowAt() is -1 and the
// last row stands in. The result is at least 1, so the key still moves in a very low list.
int BlockSelection::pageRows() const {
    const int first = list_.rowAt(0);
    const int last = list_.rowAt(list_.viewport()->height() - 1);
    return std::max(1, (last < 0 ? list_.model()->rowCount() - 1 : last) - std::max(first, 0));
}

bool BlockSelection::key(QKeyEvent* e) {
    const auto mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const QModelIndex current = list_.currentIndex();
    if (mods != Qt::ShiftModifier || !current.isValid()) {
        return false;
    }
    int row = current.row();
    int column = current.column();
    // Up, Down and the page keys keep the kind of selection there is; Left and Right turn it into
    // a block of cells.
    bool rows = wholeRows_;
    switch (e->key()) {
        case Qt::Key_Up:
            --row;
            break;
        case Qt::Key_Down:
            ++row;
            break;
        case Qt::Key_PageUp:
            row -= pageRows();
            break;
        case Qt::Key_PageDown:
            row += pageRows();
            break;
        case Qt::Key_Left:
            --column;
            rows = false;
            break;
        case Qt::Key_Right:
            ++column;
            rows = false;
            break;
        default:
            return false;
    }
    row = std::clamp(row, 0, list_.model()->rowCount() - 1);
    column = std::clamp(column, 0, list_.model()->columnCount() - 1);
    // An anchor that is unset, or past the end of a list that got shorter, starts again at the
    // current cell.
    if (anchorRow_ < 0 || anchorRow_ >= list_.model()->rowCount()) {
        anchorRow_ = current.row();
        anchorColumn_ = current.column();
    }
    extendTo(row, column, rows);
    return true;
}

bool BlockSelection::mouse(QEvent* e) {
    const bool press = e->type() == QEvent::MouseButtonPress;
    if (e->type() == QEvent::MouseButtonRelease) {
        dragging_ = false;
        return false;
    }
    auto* m = static_cast<QMouseEvent*>(e);
    if (press && m->button() != Qt::LeftButton) {
        return false;
    }
    QPoint at = m->position().toPoint();
    if (!press) {
        if (!dragging_ || !(m->buttons() & Qt::LeftButton)) {
            return false;
        }
        // Past the list's edge a drag scrolls on, a row or a column at a time.
        const QRect area = list_.viewport()->rect();
        QScrollBar* down = list_.verticalScrollBar();
        QScrollBar* across = list_.horizontalScrollBar();
        if (at.y() < area.top()) {
            down->setValue(down->value() - down->singleStep());
        } else if (at.y() > area.bottom()) {
            down->setValue(down->value() + down->singleStep());
        }
        if (at.x() < area.left()) {
            across->setValue(across->value() - across->singleStep());
        } else if (at.x() > area.right()) {
            across->setValue(across->value() + across->singleStep());
        }
        // Pulled back to the edge, a point at y = -30 becomes 0 and finds the row now at the top,
        // where indexAt() outside the area would find none.
        at = QPoint(std::clamp(at.x(), area.left(), area.right()),
                    std::clamp(at.y(), area.top(), area.bottom()));
    }
    const QModelIndex under = list_.indexAt(at);
    if (press && !(m->modifiers() & Qt::ShiftModifier)) {
        // The list selects the row itself; a drag from here extends it. Pressed inside
        // the selection, the list would select the row only at the release, over the
        // block the drag makes.
        dragging_ = under.isValid();
        dragRows_ = under.isValid() && under.column() == 0;
        if (under.isValid()) {
            list_.selectionModel()->clearSelection();
        }
        return false;
    }
    // Over the empty part of the list a drag is swallowed and the selection stays; a Shift+click
    // there goes on to the list.
    if (!under.isValid()) {
        return !press;
    }
    if (press) {
        // Shift+click: from the anchor, which stays for the next one.
        if (anchorRow_ < 0 || anchorRow_ >= list_.model()->rowCount()) {
            return false;
        }
        dragging_ = true;
        dragRows_ = under.column() == 0;
        extendTo(under.row(), under.column(), dragRows_);
        return true;
    }
    if (under.row() == anchorRow_ && (dragRows_ || under.column() == anchorColumn_)) {
        // Back at the start: the one row again.
        applying_ = true;
        list_.selectionModel()->setCurrentIndex(
            under, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        applying_ = false;
        wholeRows_ = true;
        return true;
    }
    extendTo(under.row(), under.column(), dragRows_);
    return true;
}

void BlockSelection::extendTo(int row, int column, bool wholeRows) {
    const QAbstractItemModel* model = list_.model();
    const QModelIndex cursor = model->index(row, column);
    const int top = std::min(anchorRow_, row);
    const int bottom = std::max(anchorRow_, row);
    // With the anchor at row 5, column 3 and the cursor at row 2, column 6, the block is rows 2 to
    // 5, columns 3 to 6; with whole rows it is rows 2 to 5 from column 0 to the last.
    const int left = wholeRows ? 0 : std::min(anchorColumn_, column);
    const int right = wholeRows ? model->columnCount() - 1 : std::max(anchorColumn_, column);
    applying_ = true;
    // NoUpdate moves the cursor without touching the selection, which the block then replaces in
    // one step. Both calls are under `applying_`, or currentChanged would move the anchor to the
    // cursor.
    list_.selectionModel()->setCurrentIndex(cursor, QItemSelectionModel::NoUpdate);
    list_.selectionModel()->select(
        QItemSelection(model->index(top, left), model->index(bottom, right)),
        QItemSelectionModel::ClearAndSelect);
    applying_ = false;
    wholeRows_ = wholeRows;
    list_.scrollTo(cursor);
}

}  // namespace vornui
