#pragma once
// The search history VornCsv-Find.txt: the last 32 words, most recent first,
// UTF-16 little-endian with byte-order mark, one word per CR LF ended line.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "logic/common/result.h"
#include "logic/state/viewer_state.h"

namespace vorn {

inline constexpr std::size_t kSearchHistoryMax = 32;
// The longest word the search dialog's edit line takes (Qt's QLineEdit::maxLength).
inline constexpr std::size_t kSearchWordMax = 32767;

std::filesystem::path searchHistoryFilePath();

// Always read as UTF-16 little-endian (a leading mark is skipped); a missing or
// unreadable file is an empty history. Only the first 32 words are read, each cut to
// the longest word the dialog takes.
StringList readSearchHistory(const std::filesystem::path& path);

// The word goes first; its first earlier copy (exact comparison) goes; the list is
// cut back to 32 entries.
void pushSearchWord(StringList& history, std::u16string_view word);

// A search with `word`, recorded under the file's lock: the words as the file holds
// them now (another viewer's included), with `word` pushed. Gives the list written.
Result<StringList> recordSearchWord(const std::filesystem::path& path, std::u16string_view word);

// Replaces the file whole with the first 32 entries.
Status writeSearchHistory(const std::filesystem::path& path, const StringList& history);

}  // namespace vorn
