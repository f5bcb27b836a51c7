#include "keys/key_map_file.h"

#include "keys/command_catalogue.h"
#include "keys/key_map_line.h"
#include "keys/key_text.h"
#include "loading/file_bytes.h"
#include "settings/side_files.h"
#include "settings/string_list_file.h"

namespace vorn {

std::filesystem::path keyMapFilePath() {
    return sideFilePath(kKeyMapFileName);
}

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
    const FileLookUp look = lookUpFile(path);
    if (!look.exists) {
        return std::optional<StringList>{};
    }
    if (look.isDirectory) {
        return Error{u"キー設定ファイルを読み込めません: " + path.u16string() + u": フォルダです"};
    }
    auto bytes = readWholeFile(path, look.size);
    if (!bytes) {
        return bytes.error();
    }
    return std::optional<StringList>{decodeKeyMapBytes(bytes.value().bytes())};
}

Status writeKeyMapFile(const std::filesystem::path& path, const StringList& lines) {
    return writeStringListFile(path, lines);
}

KeyMapCheckOutcome startupKeyMapCheck(ViewerState& state, const std::filesystem::path& keyMapFile) {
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
    out.shortCuts.reserve(kCatalogueSize);
    for (const auto& c : commandCatalogue()) {
        out.shortCuts.push_back({c.id, c.menuItem, shortCutForCommand(keyMap, c.id)});
    }
    return out;
}

KeyBinding rebindAfterKeyBoardDialog(StringList& keyMap, const StringList& catalogue,
                                     const std::filesystem::path& keyMapFile) {
    const FileLookUp look = lookUpFile(keyMapFile);
    if (!look.exists) {
        keyMap = catalogue;
    }
    return SetShortCutKey(keyMap, keyMapFile);
}

}  // namespace vorn
