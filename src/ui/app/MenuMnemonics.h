#pragma once
// Alt and a letter open the menu of that letter at the first press, also where a
// control of the window shows the same letter (閉じる(&C) beside 文字コード(&C), 幅(&W)
// beside 拡張(&W)): Qt would take turns between the two, and the first press would
// only move the focus. Pressing the same keys again while that menu is open closes
// the menu and gives the control the focus; Tab and the mouse reach it as ever.
// A key the key map binds to a command runs that command, also where it is Alt and
// such a letter: the binding is the user's choice, the access key only the design's.

#include <QKeySequence>
#include <QObject>
#include <vector>

class QMenuBar;
class QAction;
class QMenu;
class QWidget;

namespace vornui {

class MenuMnemonics : public QObject {
  public:
    // `controls`: buttons, and labels whose buddy takes the focus.
    MenuMnemonics(QMenuBar& bar, const std::vector<QWidget*>& controls);
    ~MenuMnemonics() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    // The enabled menu item whose key is `keys`, or null.
    QAction* boundItem(const QKeySequence& keys) const;
    bool takeBoundKey(QObject* watched, QEvent* e);

    struct Shared {
        QKeySequence keys;
        QMenu* menu;
        QWidget* control;  // gets the shortcut
        QWidget* focus;    // gets the focus
    };
    QMenuBar& bar_;
    std::vector<Shared> shared_;
};

}  // namespace vornui
