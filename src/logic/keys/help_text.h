#pragma once
// The help text VornCsv.txt. Its table of commands and default keys is made from the
// command catalogue when the program is built, so it cannot drift from the code; the
// rest is a hand-written template around the marker line.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vorn {

inline constexpr std::u16string_view kHelpFileName = u"VornCsv.txt";
// A template line holding only this marker is replaced by the command table.
inline constexpr std::u16string_view kHelpCommandTableMarker = u"@COMMAND_TABLE@";

// Never in the side-file folder: the program only reads it. Beside the program (a
// build folder, a copy unpacked anywhere), else where an install puts it
// (<prefix>/share/vorncsv beside <prefix>/bin); the place beside the program when
// neither holds it, so that the message names one.
std::filesystem::path helpFilePath();
std::filesystem::path helpFilePathFor(const std::filesystem::path& programFolder);

// Columns a text takes in a fixed-pitch font: 2 for wide and full-width characters.
int displayWidth(std::u16string_view text);

// Every catalogue command under its category heading, with the default key of both
// key sets and its id, in columns padded with blanks; lines end with LF.
std::u16string helpCommandTable();

// The template with every marker line replaced by `table`; line ends become CR LF.
std::u16string mergeHelpTemplate(std::u16string_view templateText, std::u16string_view table);

}  // namespace vorn
