#pragma once
// What a launcher slot starts: its argument template with the two macros expanded,
// cut into an argument list the program gets directly, never through a shell.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "logic/state/viewer_state.h"
#include "logic/table/row_source.h"

namespace vorn {

inline constexpr std::u16string_view kFileNameMacro = u"$(FileNameEx)";
inline constexpr std::u16string_view kCurLineMacro = u"$(CurLine)";

// What a launch takes from the display.
struct LaunchContext {
    std::u16string fileName;  // the file on display; empty when none
    bool hasLines = false;    // the file on display holds at least one line
    std::int64_t currentLine = 0;
};

// The 1-based line of the file that the selected row shows; `selectedRow` is -1 when
// no row is selected, which gives IntLineStart in the page display and 0 in the others.
std::int64_t launcherCurrentLine(const RowSource& rows, std::int64_t selectedRow);

// A run of expanded text. Inserted values (the path, the line number) are kept apart
// from the template's own text, so that their quotes and blanks stay plain text.
struct ExpandedPiece {
    std::u16string text;
    bool fromTemplate = true;
};

// The template with both macros replaced, as pieces. Macros are matched exactly and
// case-sensitively; a template that is "$(FileNameEx)" alone puts the path in quotes.
// Inserted values are never expanded again.
std::vector<ExpandedPiece> expandLauncherPieces(std::u16string_view options,
                                                const LaunchContext& context);

// Cuts text like a command line: blanks (space, TAB) separate arguments, double quotes
// group blanks into an argument and are removed, "" makes an empty argument. In pieces
// that are not from the template every character is plain text.
std::vector<std::u16string> splitArguments(const std::vector<ExpandedPiece>& pieces);
std::vector<std::u16string> splitArguments(std::u16string_view commandLine);

// The argument list a slot passes to its program.
std::vector<std::u16string> launcherArguments(std::u16string_view options,
                                              const LaunchContext& context);

// The menu caption of slot 1 ... 5: its fixed prefix and the program's file name (the
// text after the last "/"), a name longer than 255 units cut there and ended by "…".
std::u16string launcherCaption(int slot, std::u16string_view folderFile);

}  // namespace vorn
