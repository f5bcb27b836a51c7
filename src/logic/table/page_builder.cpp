/*
 * Works out what the table shows around its rows, and cuts single lines into cells. The three
 * builds fill a PageBuild with row counts and captions: one for the current page, one for the
 * whole file and one for the filtered or sorted rows. The page build only lists rows that might be
 * too long, while the whole-file build decodes such candidates and settles the question in
 * BoolStrLengthOver. Cells are made separately, line by line, through shownCells.
 */
#include "logic/table/page_builder.h"

#include <algorithm>
#include <cstdio>

#include "logic/common/utf.h"
#include "logic/loading/file_loader.h"
#include "logic/table/row_source.h"

namespace vorn {

std::u16string lineCaption(std::int64_t number) {
    char buf[32];
    // Five is a minimum width: 7 gives "00007" and 123456 stays as it is. The buffer has room for
    // any 64-bit number with its sign.
    std::snprintf(buf, sizeof buf, "%05lld", static_cast<long long>(number));
    return fromUtf8(buf);
}

void splitLine(std::u16string_view line, CsvMode csvMode, FieldList& out, std::size_t maxFields) {
    // Cleared before the early return, so a reused list does not keep the fields of the line
    // before.
    out.clear();
    if (line.empty()) {
        return;
    }
    if (csvMode == CsvMode::CommaQuoted) {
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
        return b;
    }
    const RowSource rows(state);
    b.rows = rows.rowCount();
    if (b.rows > 0) {
        // IntLineStart is 0-based and captions are 1-based. A start of 100 with 11 rows gives
        // "00101" and "00111".
        b.firstCaption = lineCaption(state.IntLineStart + 1);
        b.lastCaption = lineCaption(state.IntLineStart + b.rows);
        // The index tells which lines could be too long; only their heads can say.
        const LineStore& lines = state.StrListLoadFile;
        const auto from = static_cast<std::size_t>(state.IntLineStart);
        // Never past the last line: there the look finds nothing and would stay.
        const auto to = std::min(from + static_cast<std::size_t>(b.rows), lines.size());
        for (auto i = lines.firstMaybeLongerThan(kLineLengthLimit, from, to); i < to;
             i = lines.firstMaybeLongerThan(kLineLengthLimit, i + 1, to)) {
            b.maybeLongRows.push_back(static_cast<std::int64_t>(i - from));
        }
    }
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
        // An empty progress function is allowed and lets the build run through. After a stop only
        // the line count text is filled in.
        if (progress && !progress(from)) {
            b.stopped = true;
            return b;
        }
        // Only a line that may be too long is decoded.
        const auto to = static_cast<std::size_t>(std::min(total, from + kStep));
        // One line over the limit settles the answer, so later steps skip the search and only
        // report progress.
        for (auto i = static_cast<std::size_t>(from); !state.BoolStrLengthOver; ++i) {
            i = lines.firstMaybeLongerThan(kLineLengthLimit, i, to);
            if (i == to) {
                break;
            }
            // One unit more than the limit is enough to decide: a line of exactly 16384 units is
            // not over it.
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

PageBuild buildRowView(const ViewerState& state) {
    PageBuild b;
    const auto total = static_cast<std::int64_t>(state.StrListLoadFile.size());
    b.rows = static_cast<std::int64_t>(state.rowView.lines.size());
    // These counts are not padded, unlike the captions: 3 rows of 120 read "3 行 / 120 行".
    b.lineCountText =
        fromUtf8(std::to_string(b.rows)) + u" 行 / " + fromUtf8(std::to_string(total)) + u" 行";
    if (b.rows > 0) {
        const RowSource rows(state);
        // The captions are the rows' line numbers in the file, not their positions in the view.
        // The last row is at b.rows - 1, hence the check for an empty view.
        b.firstCaption = lineCaption(rows.lineNumber(0));
        b.lastCaption = lineCaption(rows.lineNumber(b.rows - 1));
    }
    return b;
}

void shownCells(std::u16string_view line, CsvMode csvMode, std::u16string_view returnMark,
                FieldList& out, int columns) {
    // The split comes before the replacement, so a return mark that holds a separator cannot
    // create extra cells. columns must not be negative, as the cast would turn it into a huge
    // limit.
    splitLine(line, csvMode, out, static_cast<std::size_t>(columns));
    for (auto& f : out) {
        if (f.find(u'\n') != std::u16string::npos) {
            f = cellText(f, returnMark);
        }
    }
}

std::u16string lengthOverMessage() {
    // The number is taken from the constant, so the message follows the limit the builds test
    // against.
    return u"１行の行数が " + fromUtf8(std::to_string(kLineLengthLimit)) +
           u" 文字を超えた行があります";
}

}  // namespace vorn
