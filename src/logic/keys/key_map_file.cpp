#include "logic/keys/key_map_file.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "logic/common/side_file_lock.h"
#include "logic/common/whole_file.h"
#include "logic/keys/command_catalogue.h"
#include "logic/keys/key_map_line.h"
#include "logic/keys/key_text.h"
#include "logic/loading/file_bytes.h"
#include "logic/settings/side_files.h"
#include "logic/settings/string_list_file.h"

namespace vorn {

std::filesystem::path keyMapFilePath() {
    return sideFilePath(kKeyMapFileName);
}

// The byte order mark is optional, and without it the bytes are still taken as little-endian. The
// bytes A2 30 give U+30A2. A single byte left over at the end is dropped, because the loop needs
// both halves of a unit.
StringList decodeKeyMapBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        bytes = bytes.subspan(2);
    }
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    return splitEntries(text);
}

Result<std::optional<StringList>> readKeyMapFile(const std::filesystem::path& path) {
    auto bytes = readFileToEnd(path);
    if (!bytes) {
        return Error{u"キー設定ファイルを読み込めません: " + bytes.error().message};
    }
    // No file is not an error: the empty optional lets callers tell it from a failed read, and
    // they create the file only in this case.
    if (!bytes.value()) {
        return std::optional<StringList>{};
    }
    const std::string& b = *bytes.value();
    return std::optional<StringList>{
        decodeKeyMapBytes({reinterpret_cast<const std::uint8_t*>(b.data()), b.size()})};
}

Status writeKeyMapFile(const std::filesystem::path& path, const StringList& lines) {
    return writeStringListFile(path, lines);
}

Result<StringList> saveKeyMapChanges(const std::filesystem::path& path, const StringList& before,
                                     const StringList& after) {
    const auto keyOf = [](const StringList& lines, std::u16string_view id) {
        for (const auto& line : lines) {
            const KeyMapLineFields f = splitKeyMapLine(line);
            if (f.id == id)
                return std::optional<std::u16string_view>(f.keyText);
        }
        return std::optional<std::u16string_view>();
    };
    std::vector<const std::u16string*> changes;
    for (const auto& line : after) {
        const KeyMapLineFields f = splitKeyMapLine(line);
        if (keyOf(before, f.id) != f.keyText)
            changes.push_back(&line);
    }
    StringList result;
    const Status written = updateFileLocked(path, [&](const std::optional<std::string>& now) {
        if (!now) {
            result = after;
            return std::optional<std::string>(stringListFileBytes(result));
        }
        result =
            decodeKeyMapBytes({reinterpret_cast<const std::uint8_t*>(now->data()), now->size()});
        const StringList was = result;
        std::vector<bool> ours(result.size(), false);
        for (const std::u16string* change : changes) {
            const KeyMapLineFields c = splitKeyMapLine(*change);
            auto at = std::find_if(result.begin(), result.end(), [&c](const auto& line) {
                return splitKeyMapLine(line).id == c.id;
            });
            if (at == result.end()) {
                result.push_back(*change);  // a file another viewer reset or cut
                ours.push_back(true);
                continue;
            }
            *at = joinKeyMapLine(splitKeyMapLine(*at), c.keyText);
            ours[static_cast<std::size_t>(at - result.begin())] = true;
        }
        // One key, two commands: the menus would run neither.
        for (std::size_t i = 0; i < result.size(); ++i) {
            if (!ours[i])
                continue;
            const int key = shortCutFromKeyText(splitKeyMapLine(result[i]).keyText);
            if ((key & 0xFF) == 0)
                continue;
            for (std::size_t j = 0; j < result.size(); ++j) {
                const KeyMapLineFields o = splitKeyMapLine(result[j]);
                if (!ours[j] && shortCutFromKeyText(o.keyText) == key)
                    result[j] = joinKeyMapLine(o, u"");
            }
        }
        return result == was ? std::nullopt
                             : std::optional<std::string>(stringListFileBytes(result));
    });
    if (written)
        return *written;
    return result;
}

namespace {

// Ids of the commands that the first version's key map file holds: a file that lacks
// one of them was not written by an earlier version.
constexpr std::u16string_view kFirstVersionIds[] = {
    u"1001", u"1011", u"1012", u"1013", u"1014", u"1015", u"1021", u"1022", u"1023", u"1024",
    u"1031", u"1101", u"1102", u"1103", u"1201", u"1203", u"1204", u"1205", u"1206", u"1301",
    u"1302", u"1303", u"1304", u"1305", u"1306", u"1307", u"1308", u"1309", u"1310", u"1321",
    u"1401", u"1402", u"1403", u"1411", u"1412", u"1421", u"1422", u"1501", u"1502", u"1511",
    u"1512", u"1513", u"1514", u"1521", u"1531", u"1532", u"1533", u"1534", u"1541", u"1601",
    u"1602", u"1701", u"1711", u"1721", u"1722", u"1731", u"1741", u"1742", u"1801"};

bool firstVersionId(std::u16string_view id) {
    return std::find(std::begin(kFirstVersionIds), std::end(kFirstVersionIds), id) !=
           std::end(kFirstVersionIds);
}

// The default set the user's keys follow more closely: 0 olviFM, 1 Notepad.
int closerKeySet(const StringList& lines) {
    // A command with the same default in both sets, often none, adds to both counts or to neither
    // and so decides nothing. "Ctrl+F" on 1101 counts for Notepad only. A tie goes to the olviFM
    // set.
    int agree[2] = {0, 0};
    for (const auto& line : lines) {
        const KeyMapLineFields f = splitKeyMapLine(line);
        if (const CatalogueCommand* c = findCommandById(f.id)) {
            for (int set = 0; set < 2; ++set) {
                agree[set] += f.keyText == defaultKeyText(*c, set) ? 1 : 0;
            }
        }
    }
    return agree[1] > agree[0] ? 1 : 0;
}

}  // namespace

// True means that lines has grown and needs saving. Every return of false comes before the first
// insertion, so lines is then unchanged. The ids collected here are views into lines and must not
// be used once the insertions begin, because these move the strings.
bool addNewCommands(StringList& lines, const StringList& catalogue) {
    std::vector<std::u16string_view> ids;
    std::vector<int> heldKeys;
    for (const auto& line : lines) {
        const KeyMapLineFields f = splitKeyMapLine(line);
        const bool known = std::any_of(catalogue.begin(), catalogue.end(), [&](const auto& c) {
            return splitKeyMapLine(c).id == f.id;
        });
        if (!known || std::find(ids.begin(), ids.end(), f.id) != ids.end()) {
            return false;  // not a key map of ours, or one that binds an id twice
        }
        ids.push_back(f.id);
        // Zero is left out, so that a new command without a key never seems to collide with
        // another one.
        if (const int key = shortCutFromKeyText(f.keyText); key != 0) {
            heldKeys.push_back(key);
        }
    }
    StringList added;
    for (const auto& line : catalogue) {
        const std::u16string_view id = splitKeyMapLine(line).id;
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
            // A missing id from the first version means that the file is damaged rather than old,
            // so the caller resets it.
            if (firstVersionId(id)) {
                return false;
            }
            added.push_back(line);
        }
    }
    if (added.empty()) {
        return false;
    }
    const int set = closerKeySet(lines);
    for (const auto& line : added) {
        const KeyMapLineFields f = splitKeyMapLine(line);
        // The catalogue line holds the olviFM key; the Notepad key comes from the table.
        const CatalogueCommand* c = findCommandById(f.id);
        std::u16string key(set == 0 ? f.keyText : c ? defaultKeyText(*c, 1) : u"");
        const int value = shortCutFromKeyText(key);
        // If the user has put R on another command, 1041 is added without its default R. Keys
        // given to new commands join the list, so later ones cannot take them again.
        if (std::find(heldKeys.begin(), heldKeys.end(), value) != heldKeys.end()) {
            key.clear();  // the user has given that key to another command
        } else if (value != 0) {
            heldKeys.push_back(value);
        }
        // After the last line of its category, so that the keyboard dialog lists it there.
        auto at = lines.end();
        // The last match wins: 1041 goes behind the last line starting with "10", and 1042 then
        // goes behind 1041. If no line has the prefix, the new one goes to the end.
        for (auto it = lines.begin(); it != lines.end(); ++it) {
            if (splitKeyMapLine(*it).id.substr(0, 2) == f.id.substr(0, 2)) {
                at = it + 1;
            }
        }
        lines.insert(at, joinKeyMapLine(f, key));
    }
    return true;
}

KeyMapCheckOutcome startupKeyMapCheck(KeyMaps& state, const std::filesystem::path& keyMapFile) {
    // Viewers starting together check and reset the file in turn.
    const SideFileLock lock(followLinks(keyMapFile));
    const StringList& catalogue = state.StrListKeyMapOriginal;
    auto read = readKeyMapFile(keyMapFile);
    if (!read) {
        // Not reset: a file we could not read is not known to be wrong.
        state.StrListKeyMap = catalogue;
        state.BoolKeyMapSame = true;
        return {KeyMapFileAction::Unreadable, read.error()};
    }
    if (!read.value()) {
        state.StrListKeyMap = catalogue;
        state.BoolKeyMapSame = true;
        return {KeyMapFileAction::Created, writeKeyMapFile(keyMapFile, state.StrListKeyMap)};
    }

    StringList& lines = *read.value();
    bool same = false;
    if (lines.size() == catalogue.size()) {
        state.StrListKeyMapCheck1 = GetFunctionList(lines);
        state.StrListKeyMapCheck2 = GetFunctionList(catalogue);
        same = state.StrListKeyMapCheck1 == state.StrListKeyMapCheck2;
    }
    state.BoolKeyMapSame = same;
    if (same) {
        state.StrListKeyMap = std::move(lines);
        return {KeyMapFileAction::Kept, std::nullopt};
    }
    if (addNewCommands(lines, catalogue)) {
        state.BoolKeyMapSame = true;
        state.StrListKeyMap = std::move(lines);
        return {KeyMapFileAction::Upgraded, writeKeyMapFile(keyMapFile, state.StrListKeyMap)};
    }
    state.StrListKeyMap = catalogue;
    return {KeyMapFileAction::Reset, writeKeyMapFile(keyMapFile, state.StrListKeyMap)};
}

KeyBinding SetShortCutKey(StringList& keyMap, const std::filesystem::path& keyMapFile) {
    KeyBinding out;
    auto read = readKeyMapFile(keyMapFile);
    if (!read) {
        out.error = read.error();
    } else if (read.value()) {
        keyMap = std::move(*read.value());
    } else {
        out.error = writeKeyMapFile(keyMapFile, keyMap);
    }
    if (keyMap.empty()) {
        return out;
    }
    out.bind = true;
    // The key text of the first line of each id, in one walk: a look-up per command
    // walked a large key map once for every command.
    std::unordered_map<std::u16string_view, std::u16string_view> keyTextOf;
    for (const auto& line : keyMap) {
        const KeyMapLineFields f = splitKeyMapLine(line);
        keyTextOf.try_emplace(f.id, f.keyText);
    }
    out.shortCuts.reserve(kCatalogueSize);
    for (const auto& c : commandCatalogue()) {
        const auto at = keyTextOf.find(c.id);
        out.shortCuts.push_back(
            {c.id, c.menuItem, at == keyTextOf.end() ? 0 : shortCutFromKeyText(at->second)});
    }
    return out;
}

KeyBinding rebindAfterKeyBoardDialog(StringList& keyMap, const StringList& catalogue,
                                     const std::filesystem::path& keyMapFile) {
    const FileLookUp look = lookUpFile(keyMapFile);
    // Without a file the defaults must be in keyMap before the call below, which writes keyMap to
    // the new file. With a file, its lines replace keyMap.
    if (!look.exists) {
        keyMap = catalogue;
    }
    return SetShortCutKey(keyMap, keyMapFile);
}

}  // namespace vorn
