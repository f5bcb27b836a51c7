#pragma once
// The table of the main window: column "No" and the field columns over the lines
// of the viewer state. Cells are split when they are asked for; only a few rows
// of split fields are kept, so the model can serve every line of a big file.

#include <QAbstractTableModel>
#include <QColor>
#include <QHeaderView>
#include <QStringList>
#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "logic/loading/line_reads.h"
#include "logic/state/viewer_state.h"
#include "logic/table/csv_split.h"
#include "logic/table/row_source.h"

class QTableView;

namespace vornui {

// A cell paints at most this much of its text, then an ellipsis: no column is wide
// enough for more, and laying out a field of millions of characters freezes the
// window. Cells and their highlight marks come from the fields of a line's first
// vorn::kShownLineUnits units; search sees the whole line (rowLine, rowCells).
inline constexpr qsizetype kShownCellUnits = 4096;
QString shownText(QString text);

class CsvTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // The rows come from `state` through one vorn::RowSource: page, all lines, or the
    // filter and sort display, whichever is on.
    explicit CsvTableModel(const vorn::ViewerState& state, QObject* parent = nullptr);

    // The field columns after "No" (96 unless the settings ask for more).
    void setFieldColumns(int fields);
    int fieldColumns() const { return columns_ - 1; }
    // Told of a row whose line has more fields than the columns show, when it is split,
    // with the head of the line it was split from.
    using MoreFields = std::function<void(int row, std::u16string_view head)>;
    void setMoreFields(MoreFields tell) { moreFields_ = std::move(tell); }

    // Colours and fonts of a cell (roles other than the display text); may be empty.
    using Decoration = std::function<QVariant(int row, int column, int role)>;

    // What the rows are: every feature asks this for a row's line and its number.
    const vorn::RowSource& rows() const { return source_; }

    // Shows the source's rows as they are now; a row's text is read when it is
    // painted or asked for. The row count stays until the next call.
    void setRows(vorn::CsvMode csvMode, std::u16string returnMark);
    void setDecoration(Decoration decoration);
    void clearRows();

    // The line of `store` a painted row shows, read off the UI thread; below 0 for a
    // row whose text is in memory (the line source serves it). Set after setRows.
    using ReadLine = std::function<std::int64_t(std::int64_t row)>;
    void setReadLines(const vorn::LineStore* store, ReadLine readLine);
    // Rows whose line heads (vorn::kShownLineUnits) were read elsewhere, on a worker:
    // they are served from these until released, never asked of the reader.
    struct HeldRow {
        std::u16string head;
        bool readable = true;
    };
    using HeldRows = std::unordered_map<std::int64_t, HeldRow>;
    void holdRows(HeldRows rows);
    void releaseRows();
    // How long the reads of painted rows have gone without an answer.
    std::chrono::steady_clock::duration readWaiting() const { return reads_.waiting(); }
    // Every painted row asked for has come in.
    bool readsIdle() const { return reads_.idle(); }
    // Asks for the lines of every row at once (a page's worth) and waits up to `wait`
    // for them: a file that answers at once shows its rows filled in at the first paint,
    // one that does not shows them as they come.
    void readAllRows(std::chrono::milliseconds wait);
    // Runs `seen` on the UI thread with the head of each of `rows` once its line is in
    // hand: at once for lines in hand, later for the others. setRows drops what waits.
    using HeadSeen = std::function<void(std::int64_t row, std::u16string_view head)>;
    void whenRead(std::vector<std::int64_t> rows, HeadSeen seen);

    // Captions of the field columns 1 ... (column 0 is always "No").
    void setColumnCaption(int column, const QString& caption);
    QString columnCaption(int column) const;

    // The caption with the most digits a row can have.
    QString largestCaption() const;
    // The text of a cell as shown (return marks included).
    QString cellText(int row, int column) const;
    // The whole text of a row before it is cut into cells. False, with `out` empty,
    // when it cannot be read (the file changed on disk).
    bool rowLine(std::int64_t row, std::u16string& out) const;
    // False when the row's line cannot be read: it shows the mark.
    bool rowReadable(int row) const;
    const std::u16string& returnMark() const { return returnMark_; }
    // The field cells of a row as shown (at most the field columns), from the whole line or its
    // first maxUnits units.
    bool rowCells(std::int64_t row, vorn::FieldList& out,
                  std::uint64_t maxUnits = UINT64_MAX) const;
    // The fields of a row as split, before return marks (empty past the last row).
    const vorn::FieldList& rowFields(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

  private:
    const vorn::FieldList& fieldsOf(int row) const;
    // Runs on the UI thread once the reader answered.
    void linesArrived();

    vorn::RowSource source_;
    Decoration decoration_;
    MoreFields moreFields_;
    int columns_;
    mutable std::u16string lineBuffer_;
    std::int64_t rows_ = 0;
    std::int64_t largestNumber_ = 0;
    vorn::CsvMode csvMode_ = vorn::CsvMode::Automatic;
    std::u16string returnMark_;
    QStringList captions_;

    struct CachedRow {
        int row = -1;
        bool readable = true;
        vorn::FieldList fields;
    };
    const CachedRow& cachedRow(int row) const;
    CachedRow& freeSlot(int row) const;
    // Splits lineBuffer_ into the slot's fields, or marks it unreadable.
    void fill(CachedRow& slot, bool readable) const;
    // The row as painted: null while its line is being read.
    const CachedRow* paintedRow(int row) const;
    // The line row `row` is read from by the reader; below 0 for none.
    std::int64_t readLineOf(int row) const;
    // The row's line, or its first maxUnits units, from what the reader has in hand:
    // false for a line that cannot be read, nullopt when the reader does not hold it.
    std::optional<bool> lineInHand(std::int64_t row, std::u16string& out,
                                   std::uint64_t maxUnits) const;
    void serveWaiting();

    // A held row's slot, or null.
    const CachedRow* heldRow(int row) const;

    const vorn::LineStore* store_ = nullptr;
    ReadLine readLine_;
    HeldRows held_;
    struct Awaited {
        std::vector<std::int64_t> rows;
        HeadSeen seen;
    };
    std::vector<Awaited> awaited_;
    std::uint64_t rowsSet_ = 0;  // counts setRows and clearRows
    mutable vorn::LineReads reads_;
    mutable std::array<CachedRow, 8> cache_{};
    mutable std::size_t nextSlot_ = 0;
};

// The list's column captions: one wider than its column ends in "…", as a cell does,
// instead of being cut at both ends around its middle.
class CaptionHeader : public QHeaderView {
    Q_OBJECT
  public:
    explicit CaptionHeader(QWidget* parent = nullptr);
    // Paints section `logicalIndex` into `rect` of another widget, as the header does.
    void paintCaption(QPainter* painter, const QRect& rect, int logicalIndex) const {
        paintSection(painter, rect, logicalIndex);
    }

  protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
};

// The row the current line comes from: the selected row (of several, the current
// cell's), or with none selected the first row shown; -1 for an empty list.
int currentOrFirstShownRow(const QTableView& list);
// Selects row r and brings it near the middle of the list, scrolling sideways only
// as far as column `column` needs to be seen; for a column < 0 the columns in view stay.
void centreOnRowShowing(QTableView& list, int row, int column);
// Selects row r and scrolls up or down to it; the columns in view stay.
void selectRowKeepingColumns(QTableView& list, int row);

}  // namespace vornui
