#pragma once
// The rows the list shows, read on a worker thread (search, fit, copy). The state and
// the store are looked at only through a StoreGate; lines are read through a read-ahead
// block and decoded by a decoder of the reader's own. Nothing of the UI thread's (the
// store's cache and block, its decoder) is touched, and a read that does not return
// holds up the worker alone.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "logic/loading/shown_file.h"
#include "logic/loading/store_gate.h"
#include "logic/state/viewer_state.h"
#include "logic/table/row_source.h"

namespace vorn {

class LineDecoder;

class WorkerRows {
  public:
    enum class Over {
        Shown,      // the rows the list shows
        FileLines,  // every line of the file, row r being line r
    };
    // Made on the owner's thread over the rows `rows` gives now, lines of `file`, which
    // must stay as they are until the gate is shut; then used on one worker thread.
    WorkerRows(const RowSource& rows, const FileOnDisplay& file, std::shared_ptr<StoreGate> gate,
               Over over = Over::Shown);
    ~WorkerRows();
    WorkerRows(const WorkerRows&) = delete;
    WorkerRows& operator=(const WorkerRows&) = delete;

    std::int64_t rowCount() const { return rows_; }
    RowsShown shown() const { return shown_; }
    // The code of the file the lines are read from; none for lines held in memory.
    std::optional<CharCode> charCode() const {
        return shownFile_ ? std::optional<CharCode>(code_) : std::nullopt;
    }

    enum class Got {
        Read,
        Unreadable,  // the file no longer holds the bytes indexed: `out` is empty
        Shut,        // the gate is shut: the work is to end
    };
    // Row `row`'s text or its first `maxUnits` units, as RowSource::line gives it.
    Got line(std::int64_t row, std::u16string& out, std::uint64_t maxUnits = UINT64_MAX);
    // The bytes of row `row`'s line, its separator left out, where row r is line r of
    // the file and the line fits a block; null elsewhere (and once the gate is shut).
    const std::uint8_t* lineBytes(std::int64_t row, std::size_t& n);
    // The sum of LineStore::unitsAtMost over the lines of rows [from, to), for room made
    // at once; none once the gate is shut. One hold of the gate: keep the run short.
    std::optional<std::uint64_t> unitsAtMost(std::int64_t from, std::int64_t to);
    // The line number column "No" shows for the row; 0 once the gate is shut.
    std::int64_t lineNumber(std::int64_t row);
    bool shut() const { return gate_->isShut(); }

  private:
    // Under the gate.
    std::int64_t lineIndex(std::int64_t row) const {
        return shown_ == RowsShown::AllLines ? row : source_.lineIndex(row);
    }
    Got fileLine(std::size_t index, std::u16string& out, std::uint64_t maxUnits);

    const FileOnDisplay& file_;
    RowSource source_;
    std::shared_ptr<StoreGate> gate_;
    std::shared_ptr<const ShownFile> shownFile_;
    RowsShown shown_;
    std::int64_t rows_;
    CharCode code_;
    bool wide_ = false;  // UTF-16: two bytes a unit
    std::unique_ptr<LineDecoder> decoder_;
    ReadAhead ahead_;
    std::size_t lastIndex_ = SIZE_MAX;  // the line read last
    std::vector<std::uint8_t> bytes_;   // a line the block does not hold
};

}  // namespace vorn
