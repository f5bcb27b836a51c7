#pragma once
// Fitting column widths without measuring every cell with the font: a cheap width
// estimate picks, per column, the few texts that can be the widest; only those are
// measured by the window.

#include <cstdint>
#include <string_view>
#include <vector>

namespace vorn {

// Width in half-width cells: 2 for wide and full-width characters, 1 otherwise.
int estimatedTextWidth(std::u16string_view text);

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
