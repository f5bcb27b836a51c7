#pragma once
// The main window's two status bars, the top and the bottom one, which show the same
// nine panels. Every panel text goes to both bars through here, so that the panels
// that widen with their text are laid out again at once.

#include <QString>

class QWidget;

namespace vornui {

class TStatusBarPanels;

// The panels, numbered as they stand from the left.
enum class StatusPanel : int {
    Progress = 0,   // long work: loading, searching, sorting, copying
    Column = 1,     // the column number
    FirstLine = 2,  // the first line shown, or the row being measured
    LastLine = 3,   // the last line shown
    LineCount = 4,  // the file's lines, or "N 行 / M 行" for a filter
    ReadOnly = 5,   // the read-only mark
    CharCode = 6,   // the character code
    LineEnd = 7,    // the line ending
    Notice = 8,     // a notice such as the file having changed
};

class StatusBars {
  public:
    // `window`: the window whose width the panels follow; `parent`: the bars' parent.
    StatusBars(const QWidget& window, QWidget* parent);

    TStatusBarPanels& top() { return *top_; }
    TStatusBarPanels& bottom() { return *bottom_; }
    // The bars as the window's layout takes them.
    QWidget& topWidget();
    QWidget& bottomWidget();
    // Hidden, a bar keeps a line of one pixel.
    void setShown(bool top, bool shown);

    // The bottom bar first, then the top one.
    void set(StatusPanel panel, const QString& text);
    QString text(StatusPanel panel) const;
    // Paints both now, so progress shows during long work.
    void repaintNow();
    // Panel widths from the window's width: panel 0 takes what the others leave.
    void layOut();

  private:
    const QWidget& window_;
    TStatusBarPanels* top_;
    TStatusBarPanels* bottom_;
};

}  // namespace vornui
