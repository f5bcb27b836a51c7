#pragma once
// Highlight marks: which cells hold a word of the highlight list (ASCII letters
// a-z folded only).

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "logic/state/viewer_state.h"
#include "logic/table/csv_split.h"
#include "logic/table/page_builder.h"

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
    std::uint16_t symbolOf(char16_t c) const { return symbols_[pageOf_[c >> 8] + (c & 0xFF)]; }

    bool empty_ = true;
    // char16_t -> symbol, 0 for none of the words': pages of 256 units, and only the
    // pages the words use (page 0 holds zeros and serves every other unit).
    std::array<std::uint32_t, 256> pageOf_{};  // where a unit's page starts in symbols_
    std::vector<std::uint16_t> symbols_;
    std::vector<std::int32_t> rootNext_;  // the root's moves, by symbol
    std::vector<Node> nodes_;             // breadth first
};

// The matcher for the state's word list, kept between page builds and rebuilt only
// when the list has changed.
const HighLightMatcher& highLightMatcher(HighLightWords& state);

// The marks of one row: bit j for field j, of the fields a row shows.
using RowMarks = std::bitset<kFieldColumnsMax>;
RowMarks findRowMarks(const HighLightMatcher& matcher, const FieldList& fields);

// The marks of the rows painted, found when a row is first painted and kept while it
// stays on screen, so that the cost follows the screen, not the file.
class PaintedMarks {
  public:
    // Forgets every row and the words: the rows, their texts or the words changed.
    void clear();
    // The marks of list row `row` for the state's words; `fields()` gives the row's
    // fields when they must be found.
    template <class Fields>
    const RowMarks& of(std::int64_t row, HighLightWords& state, Fields&& fields) {
        Slot& s = slots_[static_cast<std::size_t>(row) % kSlots];
        if (s.row != row) {
            if (!matcher_) {
                highLightMatcher(state);
                matcher_ = state.highLightMatcherCache;
            }
            s.marks = findRowMarks(*matcher_, fields());
            s.row = row;
        }
        return s.marks;
    }

  private:
    // Taken once per clear: fingerprinting a million words per row would cost more
    // than the row.
    std::shared_ptr<const HighLightMatcher> matcher_;
    static constexpr std::size_t kSlots = 1024;  // more rows than any screen shows
    struct Slot {
        std::int64_t row = -1;
        RowMarks marks;
    };
    std::array<Slot, kSlots> slots_{};
};

}  // namespace vorn
