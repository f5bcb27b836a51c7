#include "ui/keys/WindowKeys.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>

#include "logic/state/viewer_state.h"
#include "ui/common/MainWindowView.h"
#include "ui/table/CsvTableModel.h"

namespace vornui {

namespace {

// Home and End, with or without Ctrl, go to the first and last row; the columns in
// view stay. By themselves a table's keys would move along the row, and with Ctrl
// to its last column too. True when the key was taken.
bool listKeyToRowEnds(QTableView& list, QEvent* e) {
    const auto* k = static_cast<QKeyEvent*>(e);
    if ((k->key() != Qt::Key_Home && k->key() != Qt::Key_End) ||
        (k->modifiers() & Qt::AltModifier) != 0) {
        return false;
    }
    selectRowKeepingColumns(list, k->key() == Qt::Key_Home ? 0 : list.model()->rowCount() - 1);
    return true;
}

// Ctrl+Space toggles the current row's selection in a table; it is also the input
// method's usual on/off key, which must never change the row.
bool listKeyIsCtrlSpace(QEvent* e) {
    const auto* k = static_cast<QKeyEvent*>(e);
    return k->key() == Qt::Key_Space && (k->modifiers() & Qt::ControlModifier) != 0;
}

}  // namespace

WindowKeys::WindowKeys(MainWindowView& view, Parts parts) : view_(view), p_(std::move(parts)) {
    p_.list.installEventFilter(this);
    for (QComboBox* box : p_.boxes)
        box->installEventFilter(this);
}

WindowKeys::~WindowKeys() {
    if (watchingApplication_)
        qApp->removeEventFilter(this);
}

void WindowKeys::watchApplication() {
    watchingApplication_ = true;
    qApp->installEventFilter(this);
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Shortcut && watched->parent() == &p_.buttons) {
        // A button's access key runs its command at once, each press: the click
        // animation would swallow presses that come within its 100 ms.
        auto* button = qobject_cast<QPushButton*>(watched);
        if (button && !static_cast<QShortcutEvent*>(e)->isAmbiguous()) {
            button->click();
            return true;
        }
    }
    if (watched == &p_.list && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape &&
        static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier && p_.leaveFilter()) {
        return true;  // before the close on Esc: the filter is left first
    }
    if (watched == &p_.list && e->type() == QEvent::KeyPress && listKeyIsCtrlSpace(e)) {
        return true;
    }
    if (watched == &p_.list && e->type() == QEvent::KeyPress && listKeyToRowEnds(p_.list, e)) {
        p_.search.IntSearchCol = -1;
        return true;
    }
    // Keys for the menu bar (after Alt alone) or an open menu are theirs, not the window's.
    const bool menuHasKeys = QApplication::activePopupWidget() != nullptr ||
                             qobject_cast<QMenuBar*>(QApplication::focusWidget()) != nullptr;
    if (e->type() == QEvent::KeyPress && !menuHasKeys && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == view_.widget()) {
        if (windowKey(static_cast<QKeyEvent*>(e))) {
            return true;
        }
    }
    if ((watched == p_.boxes[0] || watched == p_.boxes[1]) && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Enter and Esc in the boxes are swallowed: no beep, no close.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            return true;
        }
    }
    return QObject::eventFilter(watched, e);
}

bool WindowKeys::windowKey(QKeyEvent* e) {
    const auto mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool alone = mods == Qt::NoModifier;
    auto closeIf = [this, alone](MenuId option) {
        if (alone && view_.menuItem(option)->isChecked()) {
            view_.widget()->close();
            return true;
        }
        return false;
    };
    switch (e->key()) {
        case Qt::Key_Escape:
            return closeIf(MenuId::CloseESCkey);
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return closeIf(MenuId::CloseENTERkey);
        case Qt::Key_Q:
            return closeIf(MenuId::CloseQkey);
        case Qt::Key_X:
            return closeIf(MenuId::CloseXkey);
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            // The next search step starts again at the first field of the row.
            p_.search.IntSearchCol = -1;
            return false;
        default:
            return false;
    }
}

}  // namespace vornui
