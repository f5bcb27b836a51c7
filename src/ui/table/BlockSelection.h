#pragma once
// Several rows or a block of cells selected in the list: Shift with the arrow and page
// keys, Shift+click and a drag. What starts in column "No" takes whole rows, as do
// Shift+Up and Shift+Down from a selected row; Shift+Left and Shift+Right, and a
// Shift+click or a drag over the fields, take a block of cells. The current cell stays
// the cursor's, so the current row is always one row. A plain click or key selects one
// row again, as the list does by itself.

#include <QObject>
#include <QPoint>

class QKeyEvent;
class QMouseEvent;
class QTableView;

namespace vornui {

// The rows and columns the selection spans; `wholeRows` when every column is in it.
struct ListBlock {
    int top = -1;
    int bottom = -1;
    int left = 0;
    int right = 0;
    bool wholeRows = false;
    bool empty() const { return top < 0; }
    bool oneRow() const { return wholeRows && top == bottom; }
};
ListBlock selectedBlock(const QTableView& list);

class BlockSelection : public QObject {
    Q_OBJECT
  public:
    explicit BlockSelection(QTableView& list);

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    bool key(QKeyEvent* e);
    bool mouse(QEvent* e);
    // Selects from the anchor to (row, column) and makes that the current cell.
    void extendTo(int row, int column, bool wholeRows);
    int pageRows() const;

    QTableView& list_;
    int anchorRow_ = -1;
    int anchorColumn_ = 0;
    bool wholeRows_ = true;
    bool dragging_ = false;
    bool dragRows_ = false;
    bool applying_ = false;
};

}  // namespace vornui
