#include "table/column_fit.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <utility>

namespace vorn {

AdvanceWidths::AdvanceWidths(Measure measure) : measure_(std::move(measure)), bmp_(65536, -1) {}

int AdvanceWidths::of(char32_t c) {
    if (c < 0x10000) {
        std::int32_t& w = bmp_[c];
        if (w < 0) {
            w = measure_(c);
        }
        return w;
    }
    const auto found = beyondBmp_.find(c);
    if (found != beyondBmp_.end()) {
        return found->second;
    }
    const int w = measure_(c);
    beyondBmp_.emplace(c, w);
    return w;
}

int AdvanceWidths::textWidth(std::u16string_view text) {
    int width = 0;
    const auto n = static_cast<std::int32_t>(text.size());
    const char16_t* s = text.data();
    for (std::int32_t i = 0; i < n;) {
        UChar32 cp;
        U16_NEXT(s, i, n, cp);
        width += of(static_cast<char32_t>(cp));
    }
    return width;
}

WidestCells::WidestCells(int columns, int keep)
    : keep_(keep), columns_(static_cast<std::size_t>(columns)) {}

void WidestCells::offer(int column, std::int64_t row, int estimate) {
    if (column < 0 || static_cast<std::size_t>(column) >= columns_.size() || estimate <= 0) {
        return;
    }
    auto& kept = columns_[static_cast<std::size_t>(column)];
    if (static_cast<int>(kept.size()) == keep_) {
        // Kept sorted widest first: the last is the one to beat.
        if (estimate <= kept.back().estimate) {
            return;
        }
        kept.pop_back();
    }
    const auto at = std::upper_bound(kept.begin(), kept.end(), estimate,
                                     [](int e, const Entry& x) { return e > x.estimate; });
    kept.insert(at, Entry{estimate, row});
}

std::vector<std::int64_t> WidestCells::rows(int column) const {
    std::vector<std::int64_t> out;
    if (column < 0 || static_cast<std::size_t>(column) >= columns_.size()) {
        return out;
    }
    for (const auto& e : columns_[static_cast<std::size_t>(column)]) {
        out.push_back(e.row);
    }
    return out;
}

}  // namespace vorn
