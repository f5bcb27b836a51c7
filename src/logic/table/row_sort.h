#pragma once
// Sorting the rows of the list by one field, ascending or descending. A field sorts
// as numbers when every non-empty cell of it reads as one (full-width digits too),
// else as text in the Japanese order of ICU's collation (numbers in text by their
// value), or in the order of its UTF-16 units. Empty cells go last either way; rows
// with equal keys keep their order (the sort is stable). It runs in steps, so that a
// window can keep painting between them, each step on several threads. It reads the
// lines in file order only, and needs 24 bytes a row and a bit (4 bytes more to sort
// rows not in file order): a key of 16 bytes leaves few texts tied, each tie a pass.
// The header line stays on top and takes no part; with none set, the first line of the
// file does the same when its cell is no number and every other non-empty cell is one.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logic/common/big_buffer.h"
#include "logic/state/viewer_state.h"
#include "logic/table/csv_split.h"
#include "logic/table/line_bytes.h"

namespace vorn {

// The number a cell reads as: blanks around, an optional sign (+ - ＋ －), digits
// (0-9 or ０-９) with optional commas (, ，) between groups of three, and an optional
// fraction after a point (. ．).
std::optional<double> cellNumber(std::u16string_view cell);

class RowSorter {
  public:
    // A row's key: 16 bytes, compared word by word.
    static constexpr std::size_t kKeyWords = 4;
    using Key = std::array<std::uint32_t, kKeyWords>;

    // Sorts the lines `lines` holds (indices into the state's line store, in the order
    // shown; null or empty means every line in file order) by field `order.field` of
    // each line as split in the state's CSV mode; field -1 is the line number. The
    // state's lines and CSV mode, and `lines`, must stay while it runs.
    RowSorter(const ViewerState& state, const std::vector<std::uint32_t>* lines,
              RowSortOrder order);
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
    class Sort;
    class Collation;
    class Reader;
    // The steps of run(), in their order; text ties go round CollectLevel to Regroup, a
    // level of key bytes each time.
    enum class Phase : std::int8_t {
        OrderByLine,  // rows not in file order: their places in file order first
        Scan,         // the keys, as numbers while every cell reads as one
        RekeyText,    // some cell was no number: the rows keyed before become texts
        StartSort,
        Sorting,
        CollectLevel,  // the entries of the groups still tied
        RekeyGroups,
        Regroup,
        Finish,
        Done,
    };
    using Clock = std::chrono::steady_clock;
    std::uint32_t lineAt(std::int64_t pos) const;
    // The place of the k-th row in file order.
    std::uint32_t placeAt(std::int64_t k) const;
    // The key of row k in file order (entries_[k] until the scan is done), made on a
    // thread with its reader; false when the reader cannot read its cell.
    bool keyRow(std::int64_t k, Reader& r, bool& numbers);
    void keyRows(std::int64_t from, std::int64_t to);
    bool scan(Clock::time_point until);
    bool rekeyText(Clock::time_point until);
    void compact();
    bool orderByLine(Clock::time_point until);
    void startGroups();
    bool collect(Clock::time_point until);
    bool rekeyGroups(Clock::time_point until);
    bool regroup(Clock::time_point until);
    bool active(std::size_t group, std::size_t end) const;
    std::size_t groupEnd(std::size_t group) const;
    void markStart(std::size_t i) { starts_[i / 64] |= std::uint64_t{1} << (i % 64); }
    void finish();

    const ViewerState& state_;
    const std::vector<std::uint32_t>* in_;  // null: line i is row i
    RowSortOrder order_;
    std::int64_t headLine_ = -1;          // the line that may stay on top
    bool headSet_ = false;                // it is the header line, not only the first
    std::uint32_t headPos_ = UINT32_MAX;  // its place when it stays on top
    // A reader for each thread; the last is the calling thread's, which reads every
    // line (the others leave it the lines whose bytes they cannot cut).
    std::vector<std::unique_ptr<Reader>> readers_;
    bool collates_ = false;  // ICU's collation, else the units' order
    std::int64_t rows_;
    std::int64_t passed_ = 0;
    bool numeric_ = true;
    std::atomic<bool> sawText_ = false;
    Phase phase_ = Phase::Scan;
    std::int64_t next_ = 0;
    // Rows (by place in file order) keyed as numbers before a text was met: texts again.
    std::vector<std::pair<std::int64_t, std::int64_t>> asNumbers_;
    // The keys, a row's each: with the places below, the blocks that grow with the file.
    BigVector<Entry> entries_;
    BigVector<std::uint32_t> empties_;  // places of the rows with an empty cell
    // The places of the rows in file order, where the order given is another.
    BigVector<std::uint32_t> byLine_;
    // Ties of text keys are told apart by the following units (or sort key bytes), a
    // level of 16 bytes at a time, each level in one pass over the lines in file order.
    // Entries of equal keys so far form a group; starts_ marks where each group begins,
    // slot_ holds by place the entry keyed again at this level (kNone for the others).
    std::vector<std::uint64_t> starts_;
    std::vector<std::uint32_t> slot_;
    std::size_t level_ = 0;
    std::size_t keyed_ = 0;    // entries keyed again at this level
    std::size_t sortEnd_ = 0;  // the end of the group being sorted by sort_
    std::unique_ptr<Sort> sort_;
    std::vector<std::uint32_t> out_;
};

}  // namespace vorn
