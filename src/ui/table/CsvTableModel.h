#pragma once
// The table of the main window: column "No" and 96 field columns over the lines
// of the viewer state. Cells are split when they are asked for; only a few rows
// of split fields are kept, so the model can serve every line of a big file.

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "state/viewer_state.h"
#include "table/csv_split.h"

namespace vornui {

// A cell paints at most this much of its text, then an ellipsis: no column is wide
// enough for more, and laying out a field of millions of characters freezes the
// window. Search, highlighting and copying see the whole field (cellText).
inline constexpr qsizetype kShownCellUnits = 4096;
QString shownText(QString text);

class CsvTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    static constexpr int kColumns = 97;

    explicit CsvTableModel(QObject* parent = nullptr);

    // Shows `rows` lines: line(r) gives row r's text, its caption is firstNumber + r.
    void setRows(std::function<std::u16string_view(std::int64_t)> line, std::int64_t rows,
                 std::int64_t firstNumber, int csvIndex, std::u16string returnMark);
    void clearRows();

    // Captions of columns 1 ... 96 (column 0 is always "No").
    void setColumnCaption(int column, const QString& caption);
    QString columnCaption(int column) const;

    // The text of a cell as shown (return marks included).
    QString cellText(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

  private:
    const vorn::FieldList& fieldsOf(int row) const;

    std::function<std::u16string_view(std::int64_t)> line_;
    std::int64_t rows_ = 0;
    std::int64_t firstNumber_ = 1;
    int csvIndex_ = 0;
    std::u16string returnMark_;
    QStringList captions_;

    struct CachedRow {
        int row = -1;
        vorn::FieldList fields;
    };
    mutable std::array<CachedRow, 8> cache_{};
    mutable std::size_t nextSlot_ = 0;
};

}  // namespace vornui
