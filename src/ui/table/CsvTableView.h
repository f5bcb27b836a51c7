#pragma once
// The main window's list: a table whose line-number column stays in view when the
// fields scroll sideways. A strip laid over the list's left edge paints the caption
// and the cells of column 0 for the rows in view, with the list's own delegate, style
// options and grid, so font, colours, marks, selection and row heights are the list's;
// it keeps nothing per row, so the all-lines display of millions of rows costs no more.
// Mouse events on it go on to the list, so a click on a line number is a click on
// the row.

#include <QTableView>

namespace vornui {

class CsvTableView : public QTableView {
    Q_OBJECT
  public:
    explicit CsvTableView(QWidget* parent = nullptr);

    // A cell beside the line numbers is brought out from under them.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // The strip over column 0.
    QWidget* lineNumbers() const { return strip_; }

  protected:
    void resizeEvent(QResizeEvent* e) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    // Column 0's cells changed while it is scrolled out of the list: nothing under the
    // strip is painted, so the strip is told itself.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

  private:
    friend class LineNumberStrip;
    // The strip's place over the list: column 0's width, the caption's and the rows' height.
    void placeStrip();
    void paintStrip(QPainter& painter);

    QWidget* strip_;
};

}  // namespace vornui
