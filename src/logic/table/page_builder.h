#pragma once
// Turning the lines of the viewer state into what the table shows: the page (or
// every line), line captions, cells, highlight marks and the line-count texts.

#include <cstdint>
#include <string>
#include <string_view>

#include "state/viewer_state.h"
#include "table/csv_split.h"

namespace vorn {

inline constexpr int kFieldColumns = 96;
inline constexpr int kLineLengthLimit = 16384;

// "%.05d": at least five digits, zero-padded.
std::u16string lineCaption(std::int64_t number);

// Cuts a line with the splitter of the CSV mode (1 comma-quoted, else automatic).
// An empty line gives no fields: it never reaches a splitter.
void splitLine(std::u16string_view line, int csvIndex, FieldList& out);

// What a cell shows for a field: every line feed replaced by the return mark.
std::u16string cellText(std::u16string_view field, std::u16string_view returnMark);

// True when some word of the list occurs in the field, comparing with the ASCII
// letters a-z upper-cased only. Empty words are never found.
bool fieldHasHighLightWord(std::u16string_view field, const StringList& words);

// Marks for one row's fields, appended after `count` marks already stored.
// Marks beyond the 65535th are counted but not stored.
void recordHighLightMarks(ViewerState& state, int rowNumber, const FieldList& fields,
                          std::int64_t& count);

void clearHighLightMarks(ViewerState& state);

struct PageBuild {
    bool noLines = false;          // the file has no lines: the list is emptied
    std::int64_t rows = 0;         // rows the list shows
    std::u16string firstCaption;   // panel 2
    std::u16string lastCaption;    // panel 3
    std::u16string lineCountText;  // panel 4
    bool lengthOver = false;       // some line is longer than 16384 characters
};

// The page build: fills StrListEditorLines with lines IntLineStart ... IntLineEnd,
// resets and records the highlight marks, sets BoolStrLengthOver.
PageBuild buildPage(ViewerState& state);

// "１行の行数が 16384 文字を超えた行があります"
std::u16string lengthOverMessage();

}  // namespace vorn
