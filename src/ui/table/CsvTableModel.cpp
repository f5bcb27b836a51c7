/*
 * Serves the rows of the file on display to a table view, reading lines when a cell asks for them.
 * A row to be shown is looked for in a ring of split rows, then among the held rows, then in the
 * background reader `reads_`, and last in `source_`, which reads on the spot. Painting goes
 * through paintedRow(), which leaves a row blank while the reader is at it, and linesArrived() has
 * it drawn again. Callers that need the text at once use cachedRow() or lineInHand() with
 * `source_` behind them. setReadLines() has to follow setRows(), which drops the store.
 */
#include "ui/table/CsvTableModel.h"

#include <QColor>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <algorithm>

#include "logic/table/page_builder.h"
#include "ui/common/QtText.h"

namespace vornui {

// Cuts long text and ends it in "…". If the last unit kept would be the first half of a surrogate
// pair, the cut moves back by one, so the result is at most one unit longer than the limit.
QString shownText(QString text) {
    if (text.size() <= kShownCellUnits) {
        return text;
    }
    qsizetype cut = kShownCellUnits;
    if (text.at(cut - 1).isHighSurrogate()) {
        --cut;  // never half a character
    }
    text.truncate(cut);
    text.append(QChar(0x2026));
    return text;
}

CsvTableModel::CsvTableModel(const vorn::ViewerState& state, QObject* parent)
    : QAbstractTableModel(parent),
      source_(state),
      columns_(vorn::kFieldColumns + 1),
      reads_(vorn::kShownLineUnits, [this] {
          // Queued, so linesArrived() runs from the event loop of the model's own thread,
          // whichever thread the reader calls from.
          QMetaObject::invokeMethod(this, &CsvTableModel::linesArrived, Qt::QueuedConnection);
      }) {
    captions_ << QStringLiteral("No");
    for (int c = 1; c < columns_; ++c) {
        captions_ << QString::asprintf("%02d", c);
    }
}

void CsvTableModel::setFieldColumns(int fields) {
    fields = std::clamp(fields, 1, vorn::kFieldColumnsMax);
    if (fields + 1 == columns_)
        return;
    beginResetModel();
    columns_ = fields + 1;
    // Captions of columns that stay are kept; new ones come empty and get their number. Going from
    // 5 fields to 7 makes 8 columns and adds "06" and "07".
    captions_.resize(columns_);
    for (int c = 1; c < columns_; ++c) {
        if (captions_[c].isEmpty())
            captions_[c] = QString::asprintf("%02d", c);
    }
    // The cached rows were split for the old number of columns.
    for (auto& c : cache_)
        c.row = -1;
    endResetModel();
}

void CsvTableModel::setRows(vorn::CsvMode csvMode, std::u16string returnMark) {
    beginResetModel();
    rows_ = source_.rowCount();
    largestNumber_ = source_.largestLineNumber();
    csvMode_ = csvMode;
    returnMark_ = std::move(returnMark);
    // The store went with the rows before; until setReadLines() gives a new one, lines come from
    // `source_`. Rows still awaited are dropped without a call, and the changed `rowsSet_` tells a
    // serveWaiting() under way to stop.
    store_ = nullptr;
    readLine_ = nullptr;
    awaited_.clear();
    ++rowsSet_;
    held_.clear();
    for (auto& c : cache_)
        c.row = -1;
    endResetModel();
}

void CsvTableModel::setDecoration(Decoration decoration) {
    decoration_ = std::move(decoration);
}

void CsvTableModel::setReadLines(const vorn::LineStore* store, ReadLine readLine) {
    store_ = store;
    readLine_ = std::move(readLine);
    for (auto& c : cache_)
        c.row = -1;
}

// -1 means that the background reader has no part in this row, and the caller has to go to
// `source_`.
std::int64_t CsvTableModel::readLineOf(int row) const {
    return store_ != nullptr && readLine_ ? readLine_(row) : -1;
}

void CsvTableModel::readAllRows(std::chrono::milliseconds wait) {
    if (store_ == nullptr || !store_->inFile()) {
        return;
    }
    // One deadline for all rounds together. Each round asks for every row; if any is still
    // waiting, it waits for an answer, takes in what came and asks again.
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        bool all = true;
        for (int r = 0; r < rows_; ++r) {
            const std::int64_t line = readLineOf(r);
            if (line >= 0 && reads_.want(*store_, static_cast<std::size_t>(line)) ==
                                 vorn::LineReads::Hand::Waiting) {
                all = false;
            }
        }
        if (all || !reads_.waitForAnswer(until)) {
            break;
        }
        reads_.collect(*store_);
    }
    for (auto& c : cache_)
        c.row = -1;
}

void CsvTableModel::whenRead(std::vector<std::int64_t> rows, HeadSeen seen) {
    if (!rows.empty()) {
        awaited_.push_back({std::move(rows), std::move(seen)});
        // Rows already in hand are reported before whenRead() returns, not by a later event.
        serveWaiting();
    }
}

void CsvTableModel::serveWaiting() {
    // What `seen` does may set the rows anew (a message's own event loop): taken out first.
    std::vector<Awaited> waiting = std::move(awaited_);
    awaited_.clear();
    const std::uint64_t set = rowsSet_;
    std::vector<std::pair<std::int64_t, std::u16string>> heads;
    for (auto& a : waiting) {
        if (rowsSet_ != set) {
            return;  // rows of another build
        }
        // Rows that have their answer move to `heads` and leave the entry: of 4, 7 and 9 with 7
        // still being read, 4 and 9 are reported now and 7 goes back to `awaited_`. A row with no
        // line for the reader is reported with an empty head.
        std::erase_if(a.rows, [&](std::int64_t row) {
            const std::int64_t line = readLineOf(static_cast<int>(row));
            std::u16string head;
            if (line >= 0 && reads_.head(*store_, static_cast<std::size_t>(line), head) ==
                                 vorn::LineReads::Hand::Waiting) {
                return false;
            }
            heads.emplace_back(row, std::move(head));
            return true;
        });
        if (!a.rows.empty()) {
            // Copied, as `seen` is still called below, and put back before those calls, so that a
            // setRows() inside one of them clears it too.
            awaited_.push_back(a);
        }
        for (const auto& [row, head] : heads) {
            if (rowsSet_ == set) {
                a.seen(row, head);
            }
        }
        heads.clear();
    }
}

void CsvTableModel::holdRows(HeldRows rows) {
    held_ = std::move(rows);
    for (auto& c : cache_)
        c.row = -1;
}

void CsvTableModel::releaseRows() {
    held_.clear();
}

const CsvTableModel::CachedRow* CsvTableModel::heldRow(int row) const {
    const auto h = held_.find(row);
    if (h == held_.end()) {
        return nullptr;
    }
    // fill() splits what is in `lineBuffer_`, so the head has to go there first.
    lineBuffer_ = h->second.head;
    CachedRow& slot = freeSlot(row);
    fill(slot, h->second.readable);
    return &slot;
}

// A call queued before clearRows() may come after it and then finds no store. paintedRow() keeps
// no slot for a row being read, so the repaint asks for it anew without the cache being emptied.
void CsvTableModel::linesArrived() {
    if (store_ != nullptr && reads_.collect(*store_) && rows_ > 0) {
        emit dataChanged(index(0, 0), index(static_cast<int>(rows_) - 1, columns_ - 1));
        serveWaiting();
    }
}

void CsvTableModel::clearRows() {
    beginResetModel();
    store_ = nullptr;
    readLine_ = nullptr;
    awaited_.clear();
    ++rowsSet_;
    held_.clear();
    rows_ = 0;
    for (auto& c : cache_)
        c.row = -1;
    endResetModel();
}

void CsvTableModel::setColumnCaption(int column, const QString& caption) {
    if (column <= 0 || column >= columns_)
        return;
    captions_[column] = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QString CsvTableModel::columnCaption(int column) const {
    return column >= 0 && column < columns_ ? captions_[column] : QString();
}

// Takes the slots in turn, the one after the last being the first. A reference to a slot holds
// until the ring comes round to it again. The slot is marked with its row here, so it has to be
// filled at once.
CsvTableModel::CachedRow& CsvTableModel::freeSlot(int row) const {
    CachedRow& slot = cache_[nextSlot_];
    nextSlot_ = (nextSlot_ + 1) % cache_.size();
    slot.row = row;
    return slot;
}

// nullptr means the line is still being read, and no slot is used up for it. A row the reader has
// no part in is read on the spot by cachedRow().
const CsvTableModel::CachedRow* CsvTableModel::paintedRow(int row) const {
    for (const auto& c : cache_) {
        if (c.row == row)
            return &c;
    }
    if (const CachedRow* held = heldRow(row)) {
        return held;
    }
    const std::int64_t line = readLineOf(row);
    if (line < 0) {
        return &cachedRow(row);
    }
    const auto hand = reads_.head(*store_, static_cast<std::size_t>(line), lineBuffer_);
    if (hand == vorn::LineReads::Hand::Waiting) {
        return nullptr;
    }
    CachedRow& slot = freeSlot(row);
    fill(slot, hand == vorn::LineReads::Hand::Ready);
    return &slot;
}

// Gives a filled row in every case: what the reader does not have in hand is read from `source_`
// here, which can wait on the file.
const CsvTableModel::CachedRow& CsvTableModel::cachedRow(int row) const {
    for (const auto& c : cache_) {
        if (c.row == row)
            return c;
    }
    if (const CachedRow* held = heldRow(row)) {
        return *held;
    }
    CachedRow& slot = freeSlot(row);
    // A line the reader has in hand is not read again.
    const std::int64_t line = readLineOf(row);
    const auto hand = line >= 0
                          ? reads_.inHand(*store_, static_cast<std::size_t>(line), lineBuffer_)
                          : vorn::LineReads::Hand::Waiting;
    // Waiting covers both a row with no line for the reader and a line not yet read. Ready and
    // Unreadable are answers, and the file is not asked again.
    fill(slot, hand == vorn::LineReads::Hand::Waiting
                   ? source_.line(row, lineBuffer_, vorn::kShownLineUnits)
                   : hand == vorn::LineReads::Hand::Ready);
    return slot;
}

void CsvTableModel::fill(CachedRow& slot, bool readable) const {
    slot.readable = readable;
    if (slot.readable) {
        // One field beyond the columns tells that the line has more than they show.
        const auto fields = static_cast<std::size_t>(columns_ - 1);
        // With 10 field columns up to 11 fields are split; an eleventh shows that there is more,
        // so it is cut off again and `moreFields_` is told.
        vorn::splitLine(lineBuffer_, csvMode_, slot.fields, fields + 1);
        if (slot.fields.size() > fields) {
            slot.fields.resize(fields);
            if (moreFields_)
                moreFields_(slot.row, lineBuffer_);
        }
    } else {
        slot.fields.assign(1, std::u16string(vorn::kUnreadableLineText));
    }
}

const vorn::FieldList& CsvTableModel::fieldsOf(int row) const {
    return cachedRow(row).fields;
}

bool CsvTableModel::rowReadable(int row) const {
    return row < 0 || row >= rows_ || cachedRow(row).readable;
}

// The reference may point into a cache slot, so use or copy the fields before asking for other
// rows.
const vorn::FieldList& CsvTableModel::rowFields(int row) const {
    static const vorn::FieldList none;
    if (row < 0 || row >= rows_) {
        return none;
    }
    return fieldsOf(row);
}

// No value means that the caller has to read the line itself, false that it is known to be
// unreadable, true that `out` holds it, cut to `maxUnits`.
std::optional<bool> CsvTableModel::lineInHand(std::int64_t row, std::u16string& out,
                                              std::uint64_t maxUnits) const {
    const std::int64_t line = readLineOf(static_cast<int>(row));
    if (line < 0) {
        return std::nullopt;
    }
    switch (reads_.inHand(*store_, static_cast<std::size_t>(line), out)) {
        case vorn::LineReads::Hand::Waiting:
            return std::nullopt;
        case vorn::LineReads::Hand::Unreadable:
            return false;
        case vorn::LineReads::Hand::Ready:
            break;
    }
    // A head is the whole line unless it was cut.
    if (out.size() >= vorn::kShownLineUnits && maxUnits > out.size()) {
        // A head as long as the limit may be a cut one, so it will do just for a caller who wants
        // no more than it holds. The UINT64_MAX from rowLine() sends such a line to `source_`.
        return std::nullopt;
    }
    if (out.size() > maxUnits) {
        out.resize(static_cast<std::size_t>(maxUnits));
    }
    return true;
}

bool CsvTableModel::rowLine(std::int64_t row, std::u16string& out) const {
    out.clear();
    if (row < 0 || row >= rows_) {
        return true;
    }
    if (const auto inHand = lineInHand(row, out, UINT64_MAX)) {
        return *inHand;
    }
    return source_.line(row, out);
}

bool CsvTableModel::rowCells(std::int64_t row, vorn::FieldList& out, std::uint64_t maxUnits) const {
    out.clear();
    if (row < 0 || row >= rows_) {
        return true;
    }
    // Goes past the cache, as `maxUnits` may ask for more of the line than the head a slot was
    // split from.
    const auto inHand = lineInHand(row, lineBuffer_, maxUnits);
    const bool readable = inHand ? *inHand : source_.line(row, lineBuffer_, maxUnits);
    vorn::shownCells(lineBuffer_, csvMode_, returnMark_, out, columns_ - 1);
    if (lineBuffer_.capacity() > 2 * vorn::kShownLineUnits) {
        std::u16string().swap(lineBuffer_);  // a whole line of gigabytes must not stay
    }
    return readable;
}

QString CsvTableModel::largestCaption() const {
    return rows_ > 0 ? qs(vorn::lineCaption(largestNumber_)) : QString();
}

QString CsvTableModel::cellText(int row, int column) const {
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_) {
        return {};
    }
    if (column == 0) {
        return qs(vorn::lineCaption(source_.lineNumber(row)));
    }
    const auto& fields = fieldsOf(row);
    const auto j = static_cast<std::size_t>(column - 1);
    if (j >= fields.size()) {
        return {};
    }
    return qs(vorn::cellText(fields[j], returnMark_));
}

int CsvTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_);
}

int CsvTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant CsvTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_)
        return {};
    const int row = index.row();
    const int column = index.column();
    // Comes before the line is looked up, so the numbers show even while their rows are blank.
    if (column == 0 && role == Qt::DisplayRole) {
        return cellText(row, 0);
    }
    // Painting never waits on the file: a row being read shows blank until it comes.
    const CachedRow* painted = paintedRow(row);
    if (painted == nullptr) {
        return role == Qt::BackgroundRole && column > 0 ? QVariant(QColor(0xF2, 0xF2, 0xF2))
                                                        : QVariant();
    }
    if (role == Qt::DisplayRole) {
        // Column 0 has returned above, so `column` is 1 or more and the subtraction cannot wrap.
        const auto j = static_cast<std::size_t>(column - 1);
        return j < painted->fields.size()
                   ? shownText(qs(vorn::cellText(painted->fields[j], returnMark_)))
                   : QString();
    }
    // The whole row of a line that cannot be read stands out, and says why.
    if (column > 0 &&
        (role == Qt::ForegroundRole || role == Qt::BackgroundRole || role == Qt::ToolTipRole) &&
        !painted->readable) {
        return role == Qt::ForegroundRole   ? QVariant(QColor(0xB0, 0x00, 0x00))
               : role == Qt::BackgroundRole ? QVariant(QColor(0xFF, 0xE4, 0xE4))
                                            : QVariant(qs(vorn::kUnreadableLineTip));
    }
    // The colours of an unreadable row's fields were settled above; its font and its column 0
    // still come from `decoration_`.
    if (decoration_ && (role == Qt::ForegroundRole || role == Qt::FontRole)) {
        return decoration_(index.row(), index.column(), role);
    }
    return {};
}

QVariant CsvTableModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole) {
        return columnCaption(section);
    }
    return {};
}

CaptionHeader::CaptionHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    // As the table's own header is made.
    setSectionsClickable(true);
    setHighlightSections(true);
    // The width box's 25 pixels stay 25 whatever the font: the caption ends in "…".
    setMinimumSectionSize(8);
}

void CaptionHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, option, this);
    // A section of 25 pixels with a margin of 4 leaves 17 for the caption; one narrower than its
    // two margins leaves 0.
    const int room = sectionSize(logicalIndex) - 2 * margin;
    option->text = option->fontMetrics.elidedText(option->text, Qt::ElideRight, std::max(room, 0));
}

// Gives the first row in view if nothing is selected, and -1 for an empty list, which callers have
// to test for.
int currentOrFirstShownRow(const QTableView& list) {
    // Of several rows or a block selected, the cursor's row.
    if (list.selectionModel()->hasSelection()) {
        if (const QModelIndex current = list.currentIndex(); current.isValid()) {
            return current.row();
        }
        return list.selectionModel()->selection().first().top();
    }
    if (list.model()->rowCount() == 0) {
        return -1;
    }
    return std::max(list.rowAt(0), 0);
}

namespace {

// Makes (row, column) the current cell with its row selected.
void selectCell(QTableView& list, int row, int column) {
    const QModelIndex at = list.model()->index(row, column);
    list.selectionModel()->setCurrentIndex(
        at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}  // namespace

// A negative `column` keeps the current column and the sideways position; any other is scrolled
// into view at the end.
void centreOnRowShowing(QTableView& list, int row, int column) {
    if (row < 0 || row >= list.model()->rowCount()) {
        return;
    }
    QScrollBar* sideways = list.horizontalScrollBar();
    // Taken before selectCell(), since a change of the current cell and the centring can both move
    // the bar.
    const int before = sideways->value();
    const bool keep = column < 0;
    if (keep) {
        column = std::max(list.currentIndex().column(), 0);
    }
    selectCell(list, row, column);
    list.scrollTo(list.model()->index(row, column), QAbstractItemView::PositionAtCenter);
    // Centring is for the row; sideways only what it takes to see the column.
    sideways->setValue(before);
    if (!keep) {
        list.scrollTo(list.model()->index(row, column), QAbstractItemView::EnsureVisible);
    }
}

void selectRowKeepingColumns(QTableView& list, int row) {
    if (row < 0 || row >= list.model()->rowCount()) {
        return;
    }
    QScrollBar* sideways = list.horizontalScrollBar();
    const int before = sideways->value();
    const int column = std::max(list.currentIndex().column(), 0);
    selectCell(list, row, column);
    list.scrollTo(list.model()->index(row, column), QAbstractItemView::EnsureVisible);
    // Comes last, as both calls above can scroll sideways.
    sideways->setValue(before);
}

}  // namespace vornui
