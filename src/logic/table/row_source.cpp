#include "logic/table/row_source.h"

#include <algorithm>

#include "logic/table/page_builder.h"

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
    return static_cast<std::int64_t>(st_->StrListEditorLines.size());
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
    if (shown() == RowsShown::Picked) {
        return static_cast<std::int64_t>(st_->StrListLoadFile.size());
    }
    const std::int64_t rows = rowCount();
    return rows > 0 ? lineNumber(rows - 1) : 0;
}

bool RowSource::line(std::int64_t row, std::u16string& out, std::uint64_t maxUnits) const {
    const std::int64_t index = lineIndex(row);
    const LineStore& lines = st_->StrListLoadFile;
    if (shown() != RowsShown::Page) {
        if (index < 0 || static_cast<std::uint64_t>(index) >= lines.size()) {
            out.clear();
            return true;
        }
        return lines.head(static_cast<std::size_t>(index), maxUnits, out);
    }
    if (row >= 0 && static_cast<std::size_t>(row) < st_->StrListEditorLines.size()) {
        const std::u16string& kept = st_->StrListEditorLines[static_cast<std::size_t>(row)];
        if (kept.size() >= kShownLineUnits && maxUnits > kept.size()) {
            // The page keeps only the head of a long line: the rest is in the file.
            const bool read = lines.line(static_cast<std::size_t>(index), out);
            if (out.size() > maxUnits) {
                out.resize(static_cast<std::size_t>(maxUnits));
            }
            return read;
        }
        out.assign(kept, 0,
                   static_cast<std::size_t>(std::min<std::uint64_t>(maxUnits, kept.size())));
    } else {
        out.clear();
    }
    // A kept line was read as indexed unless the file now holds other bytes for it.
    return index < 0 || !lines.unreadable(static_cast<std::size_t>(index));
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
