#pragma once
// Sorting the rows of the list by one field, ascending or descending. A field sorts
// as numbers when every non-empty cell of it reads as one (full-width digits too),
// else as text in the order of its UTF-16 units. Empty cells go last either way; rows
// with equal keys keep their order (the sort is stable). It runs in steps, so that a
// window can keep painting between them, and needs 16 bytes a row at most.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/viewer_state.h"
#include "table/csv_split.h"

namespace vorn {

// The number a cell reads as: blanks around, an optional sign (+ - ＋ －), digits
// (0-9 or ０-９) with optional commas (, ，) between groups of three, and an optional
// fraction after a point (. ．).
std::optional<double> cellNumber(std::u16string_view cell);

class RowSorter {
  public:
    // Sorts `lines` (indices into the state's line store, in the order shown; empty
    // means every line in file order) by field `order.field` of each line as split in
    // the state's CSV mode; field -1 is the line number. The state's lines and CSV mode
    // must stay while it runs.
    RowSorter(const ViewerState& state, std::vector<std::uint32_t> lines, RowSortOrder order);
    ~RowSorter();
    RowSorter(const RowSorter&) = delete;
    RowSorter& operator=(const RowSorter&) = delete;

    // Goes on until the sort is done or `until` has passed; true once done.
    bool run(std::chrono::steady_clock::time_point until);
    // Work done and to do, for a progress text (rows visited in the passes so far).
    std::int64_t rowsPassed() const { return passed_; }
    std::int64_t rows() const { return rows_; }
    bool numeric() const { return numeric_; }
    // The lines in their new order, once done.
    std::vector<std::uint32_t>& sorted() { return out_; }

  private:
    struct Entry;
    struct Run;
    class Sort;
    std::uint32_t lineAt(std::int64_t pos) const;
    const std::u16string& cell(std::uint32_t line);
    bool scan(std::chrono::steady_clock::time_point until);
    bool rekeyText(std::chrono::steady_clock::time_point until);
    bool refine(std::chrono::steady_clock::time_point until);
    void finish();

    const ViewerState& state_;
    std::vector<std::uint32_t> in_;  // empty: line i is row i
    RowSortOrder order_;
    std::int64_t rows_;
    std::int64_t passed_ = 0;
    bool numeric_ = true;
    int phase_ = 0;
    std::int64_t next_ = 0;
    std::int64_t textFrom_ = 0;  // rows before it were keyed as numbers
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> empties_;  // lines with an empty cell, in order
    std::vector<Run> runs_;               // ranges of equal text keys still to refine
    std::unique_ptr<Sort> sort_;
    std::vector<std::uint32_t> out_;
    FieldList fields_;
    std::u16string line_;
    std::u16string number_;  // the line number as a cell
};

// The whole sort at once.
std::vector<std::uint32_t> sortLines(const ViewerState& state, std::vector<std::uint32_t> lines,
                                     RowSortOrder order);

}  // namespace vorn
