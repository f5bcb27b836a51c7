#pragma once
// Cells as tab-separated text, the form spreadsheet programs paste as cells: cells
// joined by tabs, rows by a line end. A cell holding a tab, a line break or a double
// quote is put in double quotes with its quotes doubled, so that it stays one cell.

#include <span>
#include <string>
#include <string_view>

namespace vorn {

void appendTabSeparatedCell(std::u16string& out, std::u16string_view cell);
// The cells of one row, without a line end.
void appendTabSeparatedRow(std::u16string& out, std::span<const std::u16string_view> cells);

}  // namespace vorn
