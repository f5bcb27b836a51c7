#pragma once
// Finding a word among the cells of the list, forward or backward, comparing
// after a locale-aware upper-casing of every letter (full-width and accented too).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "table/csv_split.h"

namespace vorn {

// Every letter upper-cased one code point at a time (ICU's simple case mapping),
// so the text keeps its length, as the platform's per-character conversion does.
std::u16string upperCaseLetters(std::u16string_view text);
void upperCaseLettersInto(std::u16string_view text, std::u16string& out);

class SearchMatcher {
  public:
    // `returnMark`: the text the cells show for a line feed.
    explicit SearchMatcher(std::u16string_view word, std::u16string_view returnMark = {});
    // True when the cell holds the word, both upper-cased. An empty word is never found.
    bool matches(std::u16string_view cell) const;
    // False only when no cell cut from this line can hold the word: a cell shows a
    // piece of its line with quotes taken out and line feeds shown as the return
    // mark, so a word without quotes or return-mark letters must be in the line.
    bool lineMayMatch(std::u16string_view line) const;

  private:
    std::u16string word_;
    bool lineTest_ = false;
    mutable std::u16string buffer_;
};

struct SearchHit {
    std::int64_t row = -1;     // -1: no hit
    std::vector<int> columns;  // 0-based field indices that match, left to right
};

// Fills `cells` with the texts of row r as the list shows them (at most 96).
using RowCells = std::function<void(std::int64_t row, FieldList& cells)>;
// Fills `line` with the text of row r before it is cut into cells.
using RowLine = std::function<void(std::int64_t row, std::u16string& line)>;

// Visits rows from `startRow` to the last (forward) or to row 0 (backward); in
// `startRow` from column lastCol + 1, elsewhere from column 0, up to column 95.
// Stops at the first row with a match and notes every match of that row.
SearchHit searchCells(std::int64_t rows, std::int64_t startRow, int lastCol, bool forward,
                      const SearchMatcher& matcher, const RowCells& cellsOf,
                      const RowLine& lineOf = {});

// "行:00012 桁:03/07" for a hit on the row captioned 00012 in columns 3 and 7.
std::u16string searchHitText(std::u16string_view rowCaption, const std::vector<int>& columns);

inline constexpr char16_t kNoSearchHitText[] = u"行:      桁:  ";
inline constexpr char16_t kNoSearchWordText[] = u"検索語が設定されていません";
// The message for a search without hit: this text and the word.
inline constexpr char16_t kSearchNotFoundText[] = u"検索しましたが見つかりませんでした\r\n";

}  // namespace vorn
