/*
 * Keeps the list of recent search words in a side file, newest first and without growing past its
 * limit. Recording a word reads, changes and rewrites the list inside one locked update, so words
 * that other viewers have stored are kept.
 */
#include "table/search_history.h"

#include <algorithm>

#include "common/whole_file.h"
#include "keys/key_map_file.h"
#include "settings/side_files.h"
#include "settings/string_list_file.h"

namespace vorn {

std::filesystem::path searchHistoryFilePath() {
    return sideFilePath(u"VornCsv-Find.txt");
}

namespace {

// The key map file follows the same rule: UTF-16 little-endian whatever its start.
StringList searchWordsOf(const std::string& b) {
    return decodeKeyMapBytes({reinterpret_cast<const std::uint8_t*>(b.data()), b.size()});
}

}  // namespace

StringList readSearchHistory(const std::filesystem::path& path) {
    auto bytes = readFileToEnd(path);
    // A failed read and a result without content both end as an empty history; callers cannot tell
    // them apart.
    if (!bytes || !bytes.value()) {
        return {};
    }
    return searchWordsOf(*bytes.value());
}

Result<StringList> recordSearchWord(const std::filesystem::path& path, std::u16string_view word) {
    StringList words;
    const Status written = updateFileLocked(path, [&](const std::optional<std::string>& now) {
        // Filled from inside the update, so that the list returned is the one written.
        words = now ? searchWordsOf(*now) : StringList{};
        pushSearchWord(words, word);
        return std::optional<std::string>(stringListFileBytes(words));
    });
    // A Status that holds a value is the error, which is passed on in place of the list.
    if (written) {
        return *written;
    }
    return words;
}

// `word` must not be a view into `history`, as the erase would change the text under it. A
// repeated word moves to the front and the size stays; a new word on a full list pushes out the
// oldest.
void pushSearchWord(StringList& history, std::u16string_view word) {
    const auto it = std::find(history.begin(), history.end(), word);
    if (it != history.end()) {
        history.erase(it);
    }
    history.insert(history.begin(), std::u16string(word));
    if (history.size() > kSearchHistoryMax) {
        history.resize(kSearchHistoryMax);
    }
}

Status writeSearchHistory(const std::filesystem::path& path, const StringList& history) {
    const std::size_t n = std::min(history.size(), kSearchHistoryMax);
    return writeStringListFile(path, std::span<const std::u16string>(history.data(), n));
}

}  // namespace vorn
