#include "logic/search/search_history.h"

#include <algorithm>

#include "logic/common/whole_file.h"
#include "logic/settings/side_files.h"
#include "logic/settings/string_list_file.h"

namespace vorn {

std::filesystem::path searchHistoryFilePath() {
    return sideFilePath(u"VornCsv-Find.txt");
}

namespace {

// UTF-16 little-endian whatever its start, as the key map file. Only what the program
// writes is taken: the first 32 words, each as long as the dialog's edit line takes,
// so that a file grown by other hands costs no more than one the program wrote.
StringList searchWordsOf(const std::string& b) {
    StringList words;
    std::size_t i = b.size() >= 2 && b[0] == '\xFF' && b[1] == '\xFE' ? 2 : 0;
    std::u16string word;
    while (i + 1 < b.size() && words.size() < kSearchHistoryMax) {
        const auto u = static_cast<char16_t>(static_cast<unsigned char>(b[i]) |
                                             (static_cast<unsigned char>(b[i + 1]) << 8));
        i += 2;
        if (u == u'\r' || u == u'\n') {
            words.push_back(std::move(word));
            word.clear();
            // CR LF is one line end.
            if (u == u'\r' && i + 1 < b.size() && b[i] == '\n' && b[i + 1] == '\0') {
                i += 2;
            }
        } else if (word.size() < kSearchWordMax) {
            word.push_back(u);
        }
    }
    if (!word.empty() && words.size() < kSearchHistoryMax) {
        words.push_back(std::move(word));
    }
    return words;
}

}  // namespace

StringList readSearchHistory(const std::filesystem::path& path) {
    auto bytes = readFileToEnd(path);
    if (!bytes || !bytes.value()) {
        return {};
    }
    return searchWordsOf(*bytes.value());
}

Result<StringList> recordSearchWord(const std::filesystem::path& path, std::u16string_view word) {
    StringList words;
    const Status written = updateFileLocked(path, [&](const std::optional<std::string>& now) {
        words = now ? searchWordsOf(*now) : StringList{};
        pushSearchWord(words, word);
        return std::optional<std::string>(stringListFileBytes(words));
    });
    if (written) {
        return *written;
    }
    return words;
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
