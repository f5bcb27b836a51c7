#pragma once
// The filer picker's title patterns (VornCsv-Title.txt): four lines, one per slot,
// "1" or "0" for enabled, a blank, then the pattern.

#include <filesystem>
#include <string>

#include "logic/common/result.h"
#include "logic/filer/window_list.h"

namespace vorn {

std::filesystem::path titlePatternFilePath();

// The file's lines, at least four: the defaults when it does not exist, missing lines
// as "0". Lines after the fourth are kept.
StringList readTitlePatterns(const std::filesystem::path& path);
Status writeTitlePatterns(const std::filesystem::path& path, const StringList& lines);

// The four lines used when there is no file, and after Init.
StringList defaultTitlePatterns();

struct TitleSlot {
    bool enabled = false;    // the line begins with "1"
    std::u16string pattern;  // characters 3 to the end
};
TitleSlot titleSlot(std::u16string_view line);
std::u16string titleLine(bool enabled, std::u16string_view pattern);

// One window for the picker: listed once for every enabled pattern of at least one
// character that its title contains, unless the title is a viewer's.
void EnumWindowsProcFiler(const StringList& patterns, const FoundWindow& window, StringList& names,
                          StringList& hwnds);

}  // namespace vorn
