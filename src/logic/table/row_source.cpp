/*
 * Maps rows of the list to lines of the file and back, for whichever display is on. Each answer
 * starts from shown(), taken from the state at the call, so answers fit together only while the
 * state stays the same. lineIndex() turns a row into a line, line() fetches its text from the
 * store, and rowOfLine() goes the other way.
 */
#include "logic/table/row_source.h"

#include <algorithm>

namespace vorn {

RowsShown RowSource::shown() const {
    // The filter and sort display lies over the page or all lines beneath it.
    if (st_->rowView.on()) {
        return RowsShown::Picked;
    }
    return st_->BoolLoadAll ? RowsShown::AllLines : RowsShown::Page;
}

std::int64_t RowSource::rowCount() const {
    switch (shown()) {
        case RowsShown::Picked:
            return static_cast<std::int64_t>(st_->rowView.lines.size());
        case RowsShown::AllLines:
            return static_cast<std::int64_t>(st_->StrListLoadFile.size());
        case RowsShown::Page:
            break;
    }
    // The page's lines, cut back to the lines there are.
    const auto lines = static_cast<std::int64_t>(st_->StrListLoadFile.size());
    // IntLineEnd is the last line itself, not one past it: a page of 100 to 199 over 150 lines
    // ends at 149 and has 50 rows.
    const std::int64_t last = std::min<std::int64_t>(st_->IntLineEnd, lines - 1);
    return std::max<std::int64_t>(0, last - st_->IntLineStart + 1);
}

std::int64_t RowSource::lineIndex(std::int64_t row) const {
    switch (shown()) {
        case RowsShown::Picked: {
            const auto& lines = st_->rowView.lines;
            return row >= 0 && static_cast<std::size_t>(row) < lines.size()
                       ? static_cast<std::int64_t>(lines[static_cast<std::size_t>(row)])
                       : -1;
        }
        case RowsShown::AllLines:
            return row;
        case RowsShown::Page:
            break;
    }
    return st_->IntLineStart + row;
}

std::int64_t RowSource::largestLineNumber() const {
    // Picked rows may stand in any order, so the last need not have the largest number; the line
    // count bounds them all without a scan.
    if (shown() == RowsShown::Picked) {
        return static_cast<std::int64_t>(st_->StrListLoadFile.size());
    }
    const std::int64_t rows = rowCount();
    return rows > 0 ? lineNumber(rows - 1) : 0;
}

bool RowSource::line(std::int64_t row, std::u16string& out, std::uint64_t maxUnits) const {
    const std::int64_t index = row >= 0 && row < rowCount() ? lineIndex(row) : -1;
    const LineStore& lines = st_->StrListLoadFile;
    // A row that shows no line reads as an empty text, which is no failure.
    if (index < 0 || static_cast<std::uint64_t>(index) >= lines.size()) {
        out.clear();
        return true;
    }
    return lines.head(static_cast<std::size_t>(index), maxUnits, out);
}

std::int64_t RowSource::rowOfLine(std::int64_t line) const {
    const std::int64_t rows = rowCount();
    if (rows == 0) {
        return -1;
    }
    if (shown() != RowsShown::Picked) {
        return std::clamp<std::int64_t>(line - lineIndex(0), 0, rows - 1);
    }
    // Rows may be in any order: the nearest line after, else the nearest before.
    std::int64_t after = -1, before = -1;
    const auto& lines = st_->rowView.lines;
    for (std::int64_t r = 0; r < rows; ++r) {
        const std::int64_t l = lines[static_cast<std::size_t>(r)];
        if (l == line) {
            return r;
        }
        if (l > line && (after < 0 || l < lines[static_cast<std::size_t>(after)])) {
            after = r;
        } else if (l < line && (before < 0 || l > lines[static_cast<std::size_t>(before)])) {
            before = r;
        }
    }
    return after >= 0 ? after : before;
}

}  // namespace vorn
