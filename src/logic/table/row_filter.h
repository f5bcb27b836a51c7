#pragma once
// The filter: of the lines the list could show (every line in file order, or the
// lines of the sort display in its order), those that hold the search word in some
// cell as the list shows it, by the rules of the search. It runs in steps, so that a
// window can keep painting between them.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "state/viewer_state.h"
#include "table/search_match.h"

namespace vorn {

// A search over lines of the file: row r is line r, or line (*among)[r] when `among`
// is given (it must outlive the search). The cells are cut as the list shows them, in
// the state's CSV mode with its return mark; where row r is line r, a test on the
// lines' bytes passes over lines that cannot hold the word.
std::unique_ptr<RowSearch> lineSearch(const ViewerState& state, std::u16string_view word,
                                      std::int64_t startRow, bool forward,
                                      const std::vector<std::uint32_t>* among = nullptr);

class RowFilter {
  public:
    // `among`: the line indices to look at, in order; empty means every line of the
    // file. The state's lines, CSV mode and return mark must stay while it runs.
    RowFilter(const ViewerState& state, std::u16string_view word,
              std::vector<std::uint32_t> among = {});
    RowFilter(const RowFilter&) = delete;
    RowFilter& operator=(const RowFilter&) = delete;

    // Goes on until every line is looked at or `until` has passed; true once done.
    bool run(std::chrono::steady_clock::time_point until);
    std::int64_t linesPassed() const { return search_->rowsPassed(); }
    std::int64_t linesToVisit() const { return rows_; }
    // The lines that hold the word, in the order looked at.
    std::vector<std::uint32_t>& found() { return found_; }

  private:
    std::int64_t rows_;
    std::vector<std::uint32_t> among_;
    std::unique_ptr<RowSearch> search_;
    std::vector<std::uint32_t> found_;
};

// The whole filter at once.
std::vector<std::uint32_t> filterLines(const ViewerState& state, std::u16string_view word,
                                       std::vector<std::uint32_t> among = {});

}  // namespace vorn
