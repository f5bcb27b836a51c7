#pragma once
// Turning the lines of the viewer state into what the table shows: the page (or
// every line), line captions, cells and the line-count texts.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "logic/state/viewer_state.h"
#include "logic/table/csv_split.h"

namespace vorn {

// The field columns the list shows unless the user asks for more, and the most it can.
inline constexpr int kFieldColumns = 96;
inline constexpr int kFieldColumnsMax = 1024;
inline constexpr int kLineLengthLimit = 16384;
// The table shows a line from at most its first this many units: its cells of a few
// thousand units each is all that can be seen of it, and the whole of a line of
// gigabytes would take twice its size in memory and seconds to decode and split.
inline constexpr std::uint64_t kShownLineUnits = std::uint64_t{1} << 20;

// "%.05d": at least five digits, zero-padded.
std::u16string lineCaption(std::int64_t number);

// Cuts a line with the splitter of the CSV mode into
// its first `maxFields` fields at most. An empty line gives no fields: it never reaches
// a splitter.
void splitLine(std::u16string_view line, CsvMode csvMode, FieldList& out,
               std::size_t maxFields = kFieldColumns);

// What a cell shows for a field: every line feed replaced by the return mark.
std::u16string cellText(std::u16string_view field, std::u16string_view returnMark);

struct PageBuild {
    bool noLines = false;          // the file has no lines: the list is emptied
    std::int64_t rows = 0;         // rows the list shows
    std::u16string firstCaption;   // panel 2
    std::u16string lastCaption;    // panel 3
    std::u16string lineCountText;  // panel 4
    bool lengthOver = false;       // some line is longer than 16384 characters
    // Of the page: the rows whose lines may be longer than 16384 characters, by the
    // index alone; their heads tell lengthOver once they are read.
    std::vector<std::int64_t> maybeLongRows;
    bool stopped = false;  // the all-lines build was stopped: nothing to show
};

// The page build, lines IntLineStart ... IntLineEnd, from the line index alone: no
// line is read. Clears BoolStrLengthOver; lengthOver stays false and maybeLongRows
// says which rows to look at once their lines have been read.
PageBuild buildPage(ViewerState& state);

// Called with the 0-based index of every 100th line while every line is built; false
// stops the build.
using BuildProgress = std::function<bool(std::int64_t line)>;

// The all-lines build: the list shows every line of the file, read through GetLine
// when it is painted (no copy is kept). Sets BoolStrLengthOver, decoding only the
// lines whose bytes could make more than 16384 units.
PageBuild buildAllLines(ViewerState& state, const BuildProgress& progress);

// Shown in place of a line that cannot be read as the file was indexed, short enough
// for a narrow column: never blank cells that copy or search could take. The tip says why.
inline constexpr char16_t kUnreadableLineText[] = u"読込不可";
inline constexpr char16_t kUnreadableLineTip[] =
    u"ファイルが更新されたため、この行は読めません。再読み込みすると読み直せます";
// The filter and sort display: the rows, the line numbers of the first and last row,
// and "N 行 / M 行" (rows shown of the file's lines).
PageBuild buildRowView(const ViewerState& state);

// The cells of a line as the list shows them: split by the CSV mode, at most
// `columns`, every line feed replaced by the return mark.
void shownCells(std::u16string_view line, CsvMode csvMode, std::u16string_view returnMark,
                FieldList& out, int columns = kFieldColumns);

// "１行の行数が 16384 文字を超えた行があります"
std::u16string lengthOverMessage();

}  // namespace vorn
