#include "logic/table/page_builder.h"

#include <algorithm>
#include <cstdio>

#include "logic/common/utf.h"
#include "logic/loading/file_loader.h"

namespace vorn {

std::u16string lineCaption(std::int64_t number) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%05lld", static_cast<long long>(number));
    return fromUtf8(buf);
}

void splitLine(std::u16string_view line, int csvIndex, FieldList& out, std::size_t maxFields) {
    out.clear();
    if (line.empty()) {
        return;
    }
    if (csvIndex == 1) {
        StringToCsvListEx1(line, out, maxFields);
    } else {
        StringToCsvList(line, out, maxFields);
    }
}

std::u16string cellText(std::u16string_view field, std::u16string_view returnMark) {
    std::u16string out;
    out.reserve(field.size());
    for (char16_t c : field) {
        if (c == u'\n') {
            out.append(returnMark);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

PageBuild buildPage(ViewerState& state) {
    PageBuild b;
    const auto total = static_cast<std::int64_t>(state.StrListLoadFile.size());
    b.lineCountText = lineCaption(total);
    // Every build, an empty one too, reports only its own lines.
    state.BoolStrLengthOver = false;
    if (total == 0) {
        b.noLines = true;
        state.StrListEditorLines.clear();
        return b;
    }
    state.StrListEditorLines.clear();
    for (std::int64_t i = state.IntLineStart; i <= state.IntLineEnd; ++i) {
        std::u16string line;
        // The head tells a line over the limit as well as the whole would.
        if (GetLineHead(state, i, kShownLineUnits, line) > kLineLengthLimit) {
            state.BoolStrLengthOver = true;
        }
        state.StrListEditorLines.push_back(std::move(line));
    }
    const auto rows = static_cast<std::int64_t>(state.StrListEditorLines.size());
    b.rows = rows;
    if (rows > 0) {
        b.firstCaption = lineCaption(state.IntLineStart + 1);
        b.lastCaption = lineCaption(state.IntLineStart + rows);
    }
    b.lengthOver = state.BoolStrLengthOver;
    return b;
}

PageBuild buildAllLines(ViewerState& state, const BuildProgress& progress) {
    PageBuild b;
    const auto total = static_cast<std::int64_t>(state.StrListLoadFile.size());
    b.lineCountText = lineCaption(total);
    state.BoolStrLengthOver = false;
    if (total == 0) {
        b.noLines = true;
        return b;
    }
    const LineStore& lines = state.StrListLoadFile;
    std::u16string line;
    constexpr std::int64_t kStep = 100;
    for (std::int64_t from = 0; from < total; from += kStep) {
        if (progress) {
            progress(from);
        }
        // Only a line that may be too long is decoded.
        const auto to = static_cast<std::size_t>(std::min(total, from + kStep));
        for (auto i = static_cast<std::size_t>(from); !state.BoolStrLengthOver; ++i) {
            i = lines.firstMaybeLongerThan(kLineLengthLimit, i, to);
            if (i == to) {
                break;
            }
            state.BoolStrLengthOver = GetLineHead(state, static_cast<std::int64_t>(i),
                                                  kLineLengthLimit + 1, line) > kLineLengthLimit;
        }
    }
    b.rows = total;
    b.firstCaption = lineCaption(1);
    b.lastCaption = lineCaption(total);
    b.lengthOver = state.BoolStrLengthOver;
    return b;
}

std::int64_t tableRowCount(const ViewerState& state) {
    if (state.rowView.on()) {
        return static_cast<std::int64_t>(state.rowView.lines.size());
    }
    return state.BoolLoadAll ? static_cast<std::int64_t>(state.StrListLoadFile.size())
                             : static_cast<std::int64_t>(state.StrListEditorLines.size());
}

std::int64_t tableLineIndex(const ViewerState& state, std::int64_t row) {
    if (state.rowView.on()) {
        const auto& lines = state.rowView.lines;
        return row >= 0 && static_cast<std::size_t>(row) < lines.size()
                   ? static_cast<std::int64_t>(lines[static_cast<std::size_t>(row)])
                   : -1;
    }
    return state.BoolLoadAll ? row : state.IntLineStart + row;
}

bool tableLine(const ViewerState& state, std::int64_t row, std::u16string& out,
               std::uint64_t maxUnits) {
    const std::int64_t line = tableLineIndex(state, row);
    const LineStore& lines = state.StrListLoadFile;
    if (state.rowView.on() || state.BoolLoadAll) {
        if (line < 0 || static_cast<std::uint64_t>(line) >= lines.size()) {
            out.clear();
            return true;
        }
        return lines.head(static_cast<std::size_t>(line), maxUnits, out);
    } else if (row >= 0 && static_cast<std::size_t>(row) < state.StrListEditorLines.size()) {
        const std::u16string& kept = state.StrListEditorLines[static_cast<std::size_t>(row)];
        if (kept.size() >= kShownLineUnits && maxUnits > kept.size()) {
            // The page keeps only the head of a long line: the rest is in the file.
            const bool read = lines.line(static_cast<std::size_t>(line), out);
            if (out.size() > maxUnits) {
                out.resize(static_cast<std::size_t>(maxUnits));
            }
            return read;
        } else {
            out.assign(kept, 0,
                       static_cast<std::size_t>(std::min<std::uint64_t>(maxUnits, kept.size())));
        }
    } else {
        out.clear();
    }
    // A kept line was read as indexed unless the file now holds other bytes for it.
    return line < 0 || !lines.unreadable(static_cast<std::size_t>(line));
}

std::int64_t tableRowOfLine(const ViewerState& state, std::int64_t line) {
    const std::int64_t rows = tableRowCount(state);
    if (rows == 0) {
        return -1;
    }
    if (!state.rowView.on()) {
        return std::clamp<std::int64_t>(line - tableLineIndex(state, 0), 0, rows - 1);
    }
    // Rows may be in any order: the nearest line after, else the nearest before.
    std::int64_t after = -1, before = -1;
    const auto& lines = state.rowView.lines;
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

PageBuild buildRowView(const ViewerState& state) {
    PageBuild b;
    const auto total = static_cast<std::int64_t>(state.StrListLoadFile.size());
    b.rows = static_cast<std::int64_t>(state.rowView.lines.size());
    b.lineCountText =
        fromUtf8(std::to_string(b.rows)) + u" 行 / " + fromUtf8(std::to_string(total)) + u" 行";
    if (b.rows > 0) {
        b.firstCaption = lineCaption(tableLineIndex(state, 0) + 1);
        b.lastCaption = lineCaption(tableLineIndex(state, b.rows - 1) + 1);
    }
    return b;
}

void shownCells(std::u16string_view line, int csvIndex, std::u16string_view returnMark,
                FieldList& out, int columns) {
    splitLine(line, csvIndex, out, static_cast<std::size_t>(columns));
    for (auto& f : out) {
        if (f.find(u'\n') != std::u16string::npos) {
            f = cellText(f, returnMark);
        }
    }
}

std::u16string lengthOverMessage() {
    return u"１行の行数が " + fromUtf8(std::to_string(kLineLengthLimit)) +
           u" 文字を超えた行があります";
}

}  // namespace vorn
