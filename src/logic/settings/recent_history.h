#pragma once
// The recent-files list (six menu items) and the history of files left (128 lines of
// number, TAB, path), in memory and in their side files.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "logic/common/ascii_case.h"
#include "logic/common/result.h"
#include "logic/state/viewer_state.h"

namespace vorn {

inline constexpr std::size_t kRecentCount = 6;
inline constexpr std::size_t kHistoryCount = 128;

// The upper-cased file name occurs inside the upper-cased entry; an empty entry never
// matches. A history entry is matched on its part after the first TAB.
bool recentEntryMatches(std::u16string_view entry, std::u16string_view loadFileName);
bool historyEntryMatches(std::u16string_view entry, std::u16string_view loadFileName);

// Moves or puts the file at the top of the first six entries; the list keeps its length.
// An empty name changes nothing, and nor does a name with a line break, which the
// one-entry-per-line file could not give back as one entry.
void UpdateRecent(StringList& recent, std::u16string_view loadFileName);
// Puts "0", TAB, the file at the top; an empty name (no file on display) or one with a
// line break changes nothing.
void UpdateHistory(StringList& history, std::u16string_view loadFileName);

// "&1 " + entry 0 ... "&6 " + entry 5.
std::array<std::u16string, kRecentCount> recentMenuCaptions(const StringList& recent);
// The caption without its three-character prefix.
std::u16string recentPathFromCaption(std::u16string_view caption);

StringList initialRecent();   // six empty entries
StringList initialHistory();  // 128 entries of a single TAB

std::filesystem::path recentFilePath();   // VornCsv-Recent.txt in the side-file folder
std::filesystem::path historyFilePath();  // VornCsv-History.txt

// A missing or unreadable file gives the initial list; a short one is filled up to
// six (128) entries; entries beyond those are kept as they are.
StringList loadRecent();
StringList loadHistory();
// A use of the file, recorded at once: the side file is read again under its lock, the
// update is made to what it holds and written back, so that the entries of every
// viewer sharing the folder stay, in the order they were used. The list becomes what
// the file now holds; when the file cannot be written, only the list changes.
Status recordRecent(StringList& recent, std::u16string_view loadFileName);
Status recordHistory(StringList& history, std::u16string_view loadFileName);

}  // namespace vorn
