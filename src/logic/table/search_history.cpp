#include "table/search_history.h"

#include <algorithm>

#include "keys/key_map_file.h"
#include "loading/file_bytes.h"
#include "settings/side_files.h"
#include "settings/string_list_file.h"

namespace vorn {

std::filesystem::path searchHistoryFilePath() {
    return sideFilePath(u"VornCsv-Find.txt");
}

StringList readSearchHistory(const std::filesystem::path& path) {
    const FileLookUp look = lookUpFile(path);
    if (!look.exists || look.isDirectory) {
        return {};
    }
    auto bytes = readWholeFile(path, look.size);
    if (!bytes) {
        return {};
    }
    // The key map file follows the same rule: UTF-16 little-endian whatever its start.
    return decodeKeyMapBytes(bytes.value().bytes());
}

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
