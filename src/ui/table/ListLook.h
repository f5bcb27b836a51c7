#pragma once
// The list's font and colours as the font and colour dialogs hold them, and the width
// of the line-number column that follows the font. Owned by the main window.

#include <QColor>
#include <QFont>
#include <QPalette>

class QTableView;

namespace vorn {
class IniBatch;
class IniReader;
}  // namespace vorn

namespace vornui {

class CsvTableModel;

class ListLook {
  public:
    ListLook(QTableView& list, const CsvTableModel& model);

    QFont FontDialog1Font;
    QColor FontDialog1Color;
    QColor ColorDialog1Color;  // list background
    QColor ColorDialog2Color;  // highlighted rows

    // The dialogs' choices as the settings keep them; read applies them to the list.
    void read(const vorn::IniReader& ini);
    void write(vorn::IniBatch& batch) const;

    // The list's look: the viewer's own (the font and colour dialogs) or another.
    void applyListFont();
    void applyListColours();
    void setListFont(const QFont& font);
    void setListColour(QPalette::ColorRole role, const QColor& colour);
    // Column 0 is as wide as the font asks (`fromFont`), or as it was, and always wide
    // enough that no line number on the list is cut.
    void fitLineNumberColumn(bool fromFont);

  private:
    QTableView& list_;
    const CsvTableModel& model_;
};

}  // namespace vornui
