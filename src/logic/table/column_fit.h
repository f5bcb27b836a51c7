#pragma once
// Fitting column widths without measuring every cell with the font: a cheap width
// estimate picks, per column, the few texts that can be the widest; only those are
// measured by the window.

#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorn {

// Text widths as the sum of the characters' advance widths in the list's font, each
// asked of the font once: with a proportional font twelve "W" are wider than sixteen
// "i", which counting characters gets wrong.
class AdvanceWidths {
  public:
    using Measure = std::function<int(char32_t)>;
    explicit AdvanceWidths(Measure measure);
    int textWidth(std::u16string_view text);

  private:
    int of(char32_t c);

    Measure measure_;
    std::vector<std::int32_t> bmp_;  // -1: not asked yet
    std::unordered_map<char32_t, int> beyondBmp_;
};

class WidestCells {
  public:
    WidestCells(int columns, int keep);
    // Offers the cell of `row` in `column` with its estimated width.
    void offer(int column, std::int64_t row, int estimate);
    // The rows of the kept cells of a column, widest estimate first.
    std::vector<std::int64_t> rows(int column) const;

  private:
    struct Entry {
        int estimate;
        std::int64_t row;
    };
    int keep_;
    std::vector<std::vector<Entry>> columns_;
};

}  // namespace vorn
