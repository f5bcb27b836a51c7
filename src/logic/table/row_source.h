#pragma once
// The rows the list shows, whichever display is on: the page, every line of the file,
// or the filter and sort display over them. The table model holds one and every
// feature asks it (or the model) what a row is, never the state's flags.

#include <cstdint>
#include <string>

#include "logic/state/viewer_state.h"

namespace vorn {

enum class RowsShown {
    Page,      // lines IntLineStart ... IntLineEnd
    AllLines,  // row r is line r of the file
    Picked,    // the filter's or the sort's lines, in their order
};

// Answers from the state as it is at the call: a display switched on or off is
// seen at once, before the list is built again.
class RowSource {
  public:
    explicit RowSource(const ViewerState& state) : st_(&state) {}

    // The one place that decides which rows the list shows.
    RowsShown shown() const;

    std::int64_t rowCount() const;
    // The index of the file's line that row `row` shows; -1 past the rows of a
    // filter or sort.
    std::int64_t lineIndex(std::int64_t row) const;
    // The 1-based line number of row `row`, as column "No" shows it.
    std::int64_t lineNumber(std::int64_t row) const { return lineIndex(row) + 1; }
    // The largest line number any row can show.
    std::int64_t largestLineNumber() const;
    // The text of row `row`, or its first `maxUnits` units. False, with `out` empty,
    // when its line cannot be read as the file was indexed (the file changed).
    bool line(std::int64_t row, std::u16string& out, std::uint64_t maxUnits = UINT64_MAX) const;
    // The row that shows line `line`; where no row does, the row of the nearest line
    // after it in the file, else of the nearest before it; -1 for an empty list.
    std::int64_t rowOfLine(std::int64_t line) const;

  private:
    const ViewerState* st_;
};

}  // namespace vorn
