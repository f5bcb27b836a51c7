#pragma once
// Highlight marks: which cells hold a word of the highlight list (ASCII letters
// a-z folded only), stored in the fixed mark arrays of the viewer state.

#include <cstdint>
#include <string_view>
#include <vector>

#include "state/viewer_state.h"
#include "table/csv_split.h"

namespace vorn {

// All words at once (an Aho-Corasick automaton), so a thousand words cost one pass
// over a field instead of a thousand. Built from the sorted words level by level, so
// that a node's children are neighbours and a million words stay in flat arrays.
class HighLightMatcher {
  public:
    explicit HighLightMatcher(const StringList& words);
    bool empty() const { return empty_; }
    // True when some non-empty word occurs in the field.
    bool matches(std::u16string_view field) const;

  private:
    struct Node {
        std::uint32_t firstChild = 0;
        std::uint32_t childCount = 0;
        std::int32_t fail = 0;
        std::uint16_t symbol = 0;  // of the move into this node
        bool out = false;
    };
    std::int32_t child(std::int32_t node, std::uint16_t symbol) const;

    bool empty_ = true;
    std::vector<std::uint16_t> symbolOf_;  // char16_t -> symbol, 0 for none of the words'
    std::vector<std::int32_t> rootNext_;   // the root's moves, by symbol
    std::vector<Node> nodes_;              // breadth first
};

// The matcher for the state's word list, kept between page builds and rebuilt only
// when the list has changed.
const HighLightMatcher& highLightMatcher(ViewerState& state);

// Marks of one row's fields, appended after `count` marks already found. Marks
// beyond the 65535th are counted but not stored.
void recordHighLightMarks(ViewerState& state, const HighLightMatcher& matcher, int rowNumber,
                          const FieldList& fields, std::int64_t& count);

void clearHighLightMarks(ViewerState& state);

// The number of stored marks: the index of the first -1 in the row array.
int highLightMarkCount(const ViewerState& state);

// Marks are stored in row order, so a lookup is a binary search over the stored ones.
bool rowHasMark(const ViewerState& state, int markCount, int rowNumber);
bool cellHasMark(const ViewerState& state, int markCount, int rowNumber, int field);

}  // namespace vorn
