#pragma once
// The filter: of the lines the list could show (every line in file order, or the
// lines of the sort display in its order), those that hold the search word in some
// cell as the list shows it (or in one column), by the rules of the search, or those
// that do not. It runs in steps, so that a window can keep painting between them.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logic/search/search_match.h"
#include "logic/state/viewer_state.h"
#include "logic/table/line_bytes.h"

namespace vorn {

// A search over lines of the file: row r is line r, or line (*among)[r] when `among`
// is given (it must outlive the search). The cells are cut as the list shows them, in
// the list's CSV mode with its return mark; where row r is line r, a test on the
// lines' bytes passes over lines that cannot hold the word.
std::unique_ptr<RowSearch> lineSearch(const FileOnDisplay& file, const ListedLines& listed,
                                      std::u16string_view word, std::int64_t startRow, bool forward,
                                      const std::vector<std::uint32_t>* among = nullptr,
                                      const SearchOptions& options = {});

// Which lines the filter keeps, beside the word.
struct FilterRule {
    SearchOptions options;
    int column = -1;      // the 0-based field that must hold the word; -1: any cell
    bool invert = false;  // keep the lines that do not hold it
};

class ByteLineTest;
class WordBytes;

class RowFilter {
  public:
    // `among`: the line indices to look at, in order; null or empty means every line of
    // the file. The lines are read in file order whatever the order given. The state's
    // lines, CSV mode and return mark, and `among`, must stay while it runs.
    RowFilter(const ViewerState& state, std::u16string_view word,
              const std::vector<std::uint32_t>* among = nullptr, const FilterRule& rule = {});
    ~RowFilter();
    RowFilter(const RowFilter&) = delete;
    RowFilter& operator=(const RowFilter&) = delete;

    // Goes on until every line is looked at or `until` has passed; true once done.
    bool run(std::chrono::steady_clock::time_point until);
    std::int64_t linesPassed() const { return next_; }
    std::int64_t linesToVisit() const { return lines_; }
    // The lines kept, in the order given.
    std::vector<std::uint32_t>& found() { return found_; }
    // Why the word, a regular expression, did not compile; empty when it did.
    const std::u16string& error() const { return matcher_.error(); }
    // Lines that could not be read (the file changed on disk), so were not looked at.
    std::int64_t unreadableLines() const { return unreadable_; }

  private:
    // Whether a cell of the line (or the rule's cell) shows the word, decoding it;
    // nullopt when the line cannot be read.
    std::optional<bool> holds(std::uint32_t line);
    // Judges lines [from, to) from their bytes on the cores, into verdicts_.
    void judgeBytes(std::uint32_t from, std::uint32_t to);
    void keep(std::uint32_t line);

    const ViewerState& state_;
    const std::vector<std::uint32_t>* among_;
    std::int64_t lines_;
    std::int64_t next_ = 0;
    FilterRule rule_;
    SearchMatcher matcher_;
    // The word is found in a folded text where it is found in the text: no line needs
    // folding.
    bool uncased_ = false;
    bool cutTest_ = false;  // a cut line's text holds the word where its folded form does
    std::unique_ptr<const ByteLineTest> bytes_;
    std::unique_ptr<const WordBytes> exact_;  // where the bytes alone tell a hit
    // A reader of the bytes for each thread, and the verdicts on the lines in hand.
    std::vector<LineBytes> readers_;
    std::vector<std::uint8_t> verdicts_;
    std::int64_t judgedFrom_ = 0, judgedTo_ = 0;
    // With `among`: a bit per line of the file, for the lines given, then for the hits.
    std::vector<std::uint64_t> given_, hits_;
    std::vector<std::uint32_t> found_;
    std::int64_t unreadable_ = 0;
    std::u16string line_, upper_;
    FieldList cells_;
};

// The whole filter at once.
std::vector<std::uint32_t> filterLines(const ViewerState& state, std::u16string_view word,
                                       const std::vector<std::uint32_t>& among = {},
                                       const FilterRule& rule = {});

}  // namespace vorn
