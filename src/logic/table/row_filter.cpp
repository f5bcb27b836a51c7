/*
 * Collects the lines that hold a word by running a forward search and resuming it after each hit.
 * The search reaches the viewer's lines through callbacks: one reads a row's line, one cuts that
 * line into cells, and an optional one passes over rows by their bytes. The search keeps
 * references to the state and the given list, so both must outlive it.
 */
#include "table/row_filter.h"

#include "loading/file_loader.h"
#include "table/page_builder.h"
#include "table/search_match_bytes.h"

namespace vorn {

std::unique_ptr<RowSearch> lineSearch(const ViewerState& state, std::u16string_view word,
                                      std::int64_t startRow, bool forward,
                                      const std::vector<std::uint32_t>* among) {
    SearchMatcher matcher(word, state.StrReturnMark, state.IntStrToCsvIndex);
    const auto rows = among ? static_cast<std::int64_t>(among->size())
                            : static_cast<std::int64_t>(state.StrListLoadFile.size());
    // Left empty when a list is given, as its row numbers are not line numbers.
    RowSkip skip;
    if (!among && state.StrListLoadFile.inFile()) {
        auto bytes =
            std::make_shared<const ByteLineTest>(matcher, state.StrListLoadFile.charCode());
        if (bytes->usable()) {
            skip = byteRowSkip(state.StrListLoadFile, std::move(bytes));
        }
    }
    // The cells are cut from the line the line test has just read.
    auto lastLine = std::make_shared<const std::u16string*>(nullptr);
    return std::make_unique<RowSearch>(
        rows, startRow, -1, forward, std::move(matcher),
        [&state, lastLine](std::int64_t, FieldList& cells) {
            shownCells(**lastLine, state.IntStrToCsvIndex, state.StrReturnMark, cells);
        },
        [among, &state, lastLine](std::int64_t r, std::u16string& line) {
            // The address of the caller's buffer is kept, not a copy: the line must be read before
            // its cells are cut, and stay unchanged until then.
            GetLine(state, among ? (*among)[static_cast<std::size_t>(r)] : r, line);
            *lastLine = &line;
        },
        std::move(skip));
}

// Members are set in declaration order: rows_ reads `among` before the move, and search_ points
// into among_, already filled.
RowFilter::RowFilter(const ViewerState& state, std::u16string_view word,
                     std::vector<std::uint32_t> among)
    : rows_(among.empty() ? static_cast<std::int64_t>(state.StrListLoadFile.size())
                          : static_cast<std::int64_t>(among.size())),
      among_(std::move(among)),
      search_(lineSearch(state, word, 0, true, among_.empty() ? nullptr : &among_)) {}

bool RowFilter::run(std::chrono::steady_clock::time_point until) {
    // A search step ends at each hit: where most lines hit, the clock is looked at
    // between hits too.
    for (std::int64_t hits = 1;; ++hits) {
        if (!search_->run(until)) {
            return false;
        }
        if (search_->hit().row < 0) {
            return true;
        }
        const auto r = static_cast<std::size_t>(search_->hit().row);
        found_.push_back(among_.empty() ? static_cast<std::uint32_t>(r) : among_[r]);
        search_->resume();
        if (hits % 64 == 0 && std::chrono::steady_clock::now() >= until) {
            // The last hit may have ended the search, so time running out does not by itself mean
            // false.
            return search_->done();
        }
    }
}

std::vector<std::uint32_t> filterLines(const ViewerState& state, std::u16string_view word,
                                       std::vector<std::uint32_t> among) {
    RowFilter f(state, word, std::move(among));
    f.run(std::chrono::steady_clock::time_point::max());
    return std::move(f.found());
}

}  // namespace vorn
