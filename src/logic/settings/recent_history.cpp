/*
 * Keeps two most-recent-first lists of file names, one for menu captions and one for history, and
 * stores both as side files. Both lists go through the same move-to-top step and differ only in
 * length, filler entry and matching rule. Loading pads a short list with filler. Recording a use
 * applies the change to what the file holds at that moment and then replaces the caller's list
 * with the result.
 */
#include "logic/settings/recent_history.h"

#include <algorithm>

#include "logic/settings/side_files.h"
#include "logic/settings/string_list_file.h"

namespace vorn {

namespace {

bool containsUpper(std::u16string_view entry, std::u16string_view loadFileName) {
    // Filler entries end up here as empty text, so padding never counts as a match.
    if (entry.empty())
        return false;
    return upperAsciiOnly(entry).find(upperAsciiOnly(loadFileName)) != std::u16string::npos;
}

// Deletes the first matching entry among the first `count`, else entry count - 1, then
// inserts `top`, so the list keeps its length once it holds `count` entries.
template <class Matches>
void moveToTop(StringList& list, std::size_t count, std::u16string top, Matches matches) {
    // Entries past `count` are not searched, and the bound also covers a list still shorter than
    // `count`.
    const std::size_t searched = std::min(count, list.size());
    std::size_t i = 0;
    while (i < searched && !matches(list[i]))
        ++i;
    if (i < searched) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (list.size() >= count) {
        // With count 6 and 8 entries, a miss drops entry 5, and entries 6 and 7 stay where they
        // are.
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(count - 1));
    }
    list.insert(list.begin(), std::move(top));
}

StringList loadFilled(const std::filesystem::path& path, std::size_t count,
                      std::u16string_view filler) {
    // A failed read counts as an empty list, so the result is then filler throughout.
    StringList list = readStringListFile(path, Unmarked::Utf16LittleEndian).value_or(StringList{});
    if (list.size() < count)
        list.resize(count, std::u16string(filler));
    return list;
}

}  // namespace

bool recentEntryMatches(std::u16string_view entry, std::u16string_view loadFileName) {
    return containsUpper(entry, loadFileName);
}

bool historyEntryMatches(std::u16string_view entry, std::u16string_view loadFileName) {
    const auto tab = entry.find(u'\t');
    // Skipping the number keeps a file named "0" from matching the "0" before the TAB.
    return containsUpper(tab == std::u16string_view::npos ? entry : entry.substr(tab + 1),
                         loadFileName);
}

bool storableInList(std::u16string_view loadFileName) {
    // An empty name would match every non-empty entry; a line break would split one
    // entry into two when the file is read back.
    return !loadFileName.empty() &&
           loadFileName.find_first_of(u"\r\n") == std::u16string_view::npos;
}

void UpdateRecent(StringList& recent, std::u16string_view loadFileName) {
    if (!storableInList(loadFileName))
        return;
    // The name is copied before the list changes and matching ends before the erase, so
    // `loadFileName` may view an entry of `recent` itself.
    moveToTop(recent, kRecentCount, std::u16string(loadFileName),
              [&](const std::u16string& e) { return recentEntryMatches(e, loadFileName); });
}

void UpdateHistory(StringList& history, std::u16string_view loadFileName) {
    if (!storableInList(loadFileName))
        return;
    moveToTop(history, kHistoryCount, u"0\t" + std::u16string(loadFileName),
              [&](const std::u16string& e) { return historyEntryMatches(e, loadFileName); });
}

std::array<std::u16string, kRecentCount> recentMenuCaptions(const StringList& recent) {
    std::array<std::u16string, kRecentCount> out;
    for (std::size_t n = 0; n < kRecentCount; ++n) {
        // Built from characters: gcc 12 misreads a string assigned here (-Wrestrict).
        out[n] = std::u16string{u'&', static_cast<char16_t>(u'1' + n), u' '};
        if (n < recent.size())
            out[n] += recent[n];
    }
    return out;
}

std::u16string recentPathFromCaption(std::u16string_view caption) {
    // A caption without an entry, such as "&3 ", is exactly three characters long and gives an
    // empty path.
    return caption.size() > 3 ? std::u16string(caption.substr(3)) : std::u16string();
}

StringList initialRecent() {
    return StringList(kRecentCount);
}

StringList initialHistory() {
    return StringList(kHistoryCount, u"\t");
}

std::filesystem::path recentFilePath() {
    return sideFilePath(u"VornCsv-Recent.txt");
}

std::filesystem::path historyFilePath() {
    return sideFilePath(u"VornCsv-History.txt");
}

StringList loadRecent() {
    return loadFilled(recentFilePath(), kRecentCount, u"");
}

StringList loadHistory() {
    return loadFilled(historyFilePath(), kHistoryCount, u"\t");
}

namespace {

template <class Update>
Status recordUse(StringList& list, const std::filesystem::path& path, std::size_t count,
                 std::u16string_view filler, std::u16string_view loadFileName, Update update) {
    // Checked before the file is touched, since the update would ignore such a name but the
    // padding would still be applied.
    if (!storableInList(loadFileName))
        return std::nullopt;
    auto written = updateStringListFile(
        path,
        [&](StringList& now) {
            // Padding comes first so that a new name pushes out a filler: a file holding a, b
            // becomes c, a, b and three blanks.
            if (now.size() < count)
                now.resize(count, std::u16string(filler));
            update(now, loadFileName);
        },
        Unmarked::Utf16LittleEndian);
    if (!written) {
        update(list, loadFileName);  // the menu still shows it
        return written.error();
    }
    // Entries recorded by other viewers appear here, and anything only the memory list held is
    // gone.
    list = std::move(written.value());
    return std::nullopt;
}

}  // namespace

Status recordRecent(StringList& recent, std::u16string_view loadFileName) {
    return recordUse(recent, recentFilePath(), kRecentCount, u"", loadFileName,
                     [](StringList& l, std::u16string_view n) { UpdateRecent(l, n); });
}

Status recordHistory(StringList& history, std::u16string_view loadFileName) {
    return recordUse(history, historyFilePath(), kHistoryCount, u"\t", loadFileName,
                     [](StringList& l, std::u16string_view n) { UpdateHistory(l, n); });
}

}  // namespace vorn
