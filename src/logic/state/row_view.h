#pragma once
// The filter and sort display: the lines the list shows, in the order it shows them.
// It lies over the page or the all-lines display, which stay as they were beneath it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

struct RowSortOrder {
    int field = 0;  // 0-based field index
    bool descending = false;
    bool codePoint = false;  // texts in the order of their UTF-16 units, not the Japanese one
};

struct RowView {
    // Indices into the line store, in the order shown.
    std::vector<std::uint32_t> lines;
    bool filtered = false;
    std::u16string filterWord;
    int filterColumn = -1;        // the field the word was looked for in; -1: any
    bool filterInverted = false;  // the lines kept are those without the word
    std::optional<RowSortOrder> sort;
    // The line the list was on when the filter began: leaving it returns there.
    std::int64_t returnLine = 0;

    bool on() const { return filtered || sort.has_value(); }
};

// The sort a click on the caption of `field` asks for: ascending, then descending, then
// the file's order again; the caption of another column starts at ascending.
inline std::optional<RowSortOrder> nextCaptionSort(const std::optional<RowSortOrder>& now,
                                                   int field) {
    if (!now || now->field != field) {
        return RowSortOrder{field, false};
    }
    if (!now->descending) {
        return RowSortOrder{field, true};
    }
    return std::nullopt;
}

}  // namespace vorn
