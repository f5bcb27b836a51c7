#pragma once
// Finding a word among the cells of the list, forward or backward, comparing
// after a locale-aware upper-casing of every letter (full-width and accented too),
// or as the search options say.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logic/search/search_options.h"
#include "logic/table/csv_split.h"

namespace vorn {

// Every letter upper-cased one code point at a time (ICU's simple case mapping),
// so the text keeps its length, as the platform's per-character conversion does.
std::u16string upperCaseLetters(std::u16string_view text);
void upperCaseLettersInto(std::u16string_view text, std::u16string& out);
// One BMP unit upper-cased as above (surrogates stay as they are).
char16_t upperCaseUnit(char16_t c);

class SearchMatcher {
  public:
    // `returnMark`: the text the cells show for a line feed; `csvMode`: the CSV mode
    // that cuts the cells. A regular expression that does not compile matches nothing
    // and leaves its message in error().
    explicit SearchMatcher(std::u16string_view word, std::u16string_view returnMark = {},
                           CsvMode csvMode = CsvMode::Automatic, const SearchOptions& options = {});
    // True when the cell holds the word, both folded as the options say (by default
    // upper-cased), or the cell so folded holds a match of the pattern. An empty word
    // is never found.
    bool matches(std::u16string_view cell) const;
    // False only when no cell cut from this line can hold the word. Every cell is a
    // piece of its line with line feeds shown as the return mark, so a cell holding
    // the word means the line so shown holds it; the comma-quoted mode also turns ""
    // into ", so there a word with a quote is not judged. A pattern is judged by the
    // run of units every match of it holds, where it has one.
    bool lineMayMatch(std::u16string_view line) const;
    // The word folded; the return mark and whether the line test applies.
    const std::u16string& word() const { return word_; }
    const std::u16string& returnMark() const { return mark_; }
    bool judgesLines() const { return lineTest_; }
    const SearchOptions& options() const { return options_; }
    const TextFold& fold() const { return fold_; }
    // The plain word whose finding a hit needs: this matcher, or for a pattern the
    // matcher of its literal run; null when there is none.
    const SearchMatcher* plainPart() const { return options_.regex ? literal_.get() : this; }
    // Why the pattern did not compile; empty when it did (and for a plain word).
    const std::u16string& error() const { return error_; }

  private:
    SearchOptions options_;
    TextFold fold_;
    std::u16string word_;
    std::u16string mark_;
    bool lineTest_ = false;
    std::optional<CellRegex> regex_;
    std::shared_ptr<const SearchMatcher> literal_;
    std::u16string error_;
    mutable std::u16string buffer_;
    mutable std::u16string shown_;
};

struct SearchHit {
    std::int64_t row = -1;     // -1: no hit
    std::vector<int> columns;  // 0-based field indices that match, left to right
};

// Fills `cells` with the texts of row r as the list shows them (its field columns at most).
using RowCells = std::function<void(std::int64_t row, FieldList& cells)>;
// Fills `line` with the text of row r before it is cut into cells; false when the
// row's line cannot be read as the file was indexed (it changed on disk).
using RowLine = std::function<bool(std::int64_t row, std::u16string& line)>;
// The first row from `from` toward `limit` (excluded) that may hold the word, judged
// without decoding; `limit` when none may. Must never pass over a row that holds it.
using RowSkip = std::function<std::int64_t(std::int64_t from, std::int64_t limit, bool forward)>;

// Visits rows from `startRow` to the last (forward) or to row 0 (backward); in
// `startRow` from column lastCol + 1, elsewhere from column 0, up to column 95.
// Stops at the first row with a match and notes every match of that row. It runs
// in steps, so a long search can leave the window its events between them.
class RowSearch {
  public:
    RowSearch(std::int64_t rows, std::int64_t startRow, int lastCol, bool forward,
              SearchMatcher matcher, RowCells cellsOf, RowLine lineOf = {}, RowSkip skip = {});
    // Goes on until the search ends or `until` has passed; true once it has ended.
    bool run(std::chrono::steady_clock::time_point until);
    bool done() const { return done_; }
    // Rows passed so far, of the rows to visit.
    std::int64_t rowsPassed() const;
    std::int64_t rowsToVisit() const;
    const SearchHit& hit() const { return hit_; }
    // Rows visited whose line could not be read, so that none of it was searched.
    std::int64_t unreadableRows() const { return unreadable_; }

  private:
    bool visit(std::int64_t r);

    std::int64_t rows_;
    std::int64_t start_;
    int lastCol_;
    bool forward_;
    SearchMatcher matcher_;
    RowCells cellsOf_;
    RowLine lineOf_;
    RowSkip skip_;
    std::int64_t next_;
    bool done_ = false;
    SearchHit hit_;
    std::int64_t unreadable_ = 0;
    FieldList cells_;
    std::u16string line_;
};

// The whole search at once.
SearchHit searchCells(std::int64_t rows, std::int64_t startRow, int lastCol, bool forward,
                      const SearchMatcher& matcher, const RowCells& cellsOf,
                      const RowLine& lineOf = {}, const RowSkip& skip = {});

// "行:00012 桁:03/07" for a hit on the row captioned 00012 in columns 3 and 7.
std::u16string searchHitText(std::u16string_view rowCaption, const std::vector<int>& columns);

inline constexpr char16_t kNoSearchHitText[] = u"行:      桁:  ";
inline constexpr char16_t kNoSearchWordText[] = u"検索語が設定されていません";
// The message for a search without hit: this text and the word.
inline constexpr char16_t kSearchNotFoundText[] = u"検索しましたが見つかりませんでした\r\n";
// The same, saying how many lines could not be read (the file changed on disk) and so
// were not searched.
std::u16string searchNotFoundText(std::u16string_view word, std::int64_t unreadableLines);

}  // namespace vorn
