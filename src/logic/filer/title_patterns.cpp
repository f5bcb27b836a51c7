/*
 * Keeps title patterns as text lines and tests window titles against them. The lines go unchanged
 * from reading to the window test, which takes flag and pattern straight from each line; titleSlot
 * and titleLine split and join the same layout. Names and handles are appended in pairs, so both
 * lists must come in equally long.
 */
#include "logic/filer/title_patterns.h"

#include "logic/common/ascii_case.h"
#include "logic/settings/side_files.h"
#include "logic/settings/string_list_file.h"

namespace vorn {

std::filesystem::path titlePatternFilePath() {
    return sideFilePath(u"VornCsv-Title.txt");
}

StringList defaultTitlePatterns() {
    return {u"1 - olviFM", u"1 - VornFM", u"0", u"0"};
}

StringList readTitlePatterns(const std::filesystem::path& path) {
    std::optional<StringList> lines = readStringListFile(path);
    // Only an absent list brings the defaults; one read without any lines becomes four "0" lines,
    // all slots off.
    if (!lines) {
        return defaultTitlePatterns();
    }
    while (lines->size() < 4) {
        lines->push_back(u"0");
    }
    return *lines;
}

Status writeTitlePatterns(const std::filesystem::path& path, const StringList& lines) {
    return writeStringListFile(path, lines);
}

// Character 2 is dropped unread: "1 - olviFM" gives enabled and "- olviFM", from which titleLine
// builds the same line again.
TitleSlot titleSlot(std::u16string_view line) {
    TitleSlot slot;
    slot.enabled = !line.empty() && line.front() == u'1';
    if (line.size() > 2) {
        slot.pattern = std::u16string(line.substr(2));
    }
    return slot;
}

std::u16string titleLine(bool enabled, std::u16string_view pattern) {
    return std::u16string(enabled ? u"1 " : u"0 ") + std::u16string(pattern);
}

void EnumWindowsProcFiler(const StringList& patterns, const FoundWindow& window, StringList& names,
                          StringList& hwnds) {
    const std::u16string_view title = std::u16string_view(window.title).substr(0, kWindowTitleMax);
    if (containsIgnoreAsciiCase(title, u" - VornCsv")) {
        return;
    }
    for (const std::u16string& line : patterns) {
        // A pattern of one character counts as any other; an empty one matches nothing.
        if (line.size() < 3 || line.front() != u'1') {
            continue;
        }
        if (containsIgnoreAsciiCase(title, std::u16string_view(line).substr(2))) {
            names.emplace_back(title);
            hwnds.push_back(handleText(window.handle));
        }
    }
}

}  // namespace vorn
