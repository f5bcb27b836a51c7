/*
 * Writes cells as tab-separated text, appending to what the caller already has and quoting only
 * the cells that would otherwise break apart.
 */
#include "logic/table/tab_separated.h"

namespace vorn {

void appendTabSeparatedCell(std::u16string& out, std::u16string_view cell) {
    if (cell.find_first_of(u"\t\n\r\"") == std::u16string_view::npos) {
        out.append(cell);
        return;
    }
    out += u'"';
    for (std::size_t from = 0;;) {
        const std::size_t quote = cell.find(u'"', from);
        if (quote == std::u16string_view::npos) {
            out.append(cell.substr(from));
            break;
        }
        // The piece copied ends with the quote itself and the next line adds its double: a"b comes
        // out as "a""b".
        out.append(cell.substr(from, quote + 1 - from));
        out += u'"';
        from = quote + 1;
    }
    out += u'"';
}

void appendTabSeparatedRow(std::u16string& out, std::span<const std::u16string_view> cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) {
            out += u'\t';
        }
        appendTabSeparatedCell(out, cells[i]);
    }
}

}  // namespace vorn
