#pragma once
// The key map file VornCsv-KeyMap.txt: reading and writing it, the start-up check
// against the command catalogue, and the shortcut every catalogue command gets.
//
// Failures to read or write come back as values; the key map in memory still binds,
// so a locked file or a read-only folder never leaves the window without keys.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "logic/common/result.h"
#include "logic/state/viewer_state.h"

namespace vorn {

inline constexpr std::u16string_view kKeyMapFileName = u"VornCsv-KeyMap.txt";

// In the side-file folder.
std::filesystem::path keyMapFilePath();

// Always UTF-16 little-endian, whatever the bytes hold: a leading FF FE is skipped,
// lines end at CR LF, CR or LF, a final line end adds no empty line, and an odd last
// byte is dropped.
StringList decodeKeyMapBytes(std::span<const std::uint8_t> bytes);

// The lines of the file; an empty optional when it does not exist, an error when it
// exists but cannot be read.
Result<std::optional<StringList>> readKeyMapFile(const std::filesystem::path& path);

// UTF-16 little-endian with byte-order mark, every line ended by CR LF, replaced whole.
Status writeKeyMapFile(const std::filesystem::path& path, const StringList& lines);

// The keyboard dialog's save. Viewers share the file, so only what this dialog changed
// goes in: the commands whose key text differs between `before` (the key map the dialog
// started from) and `after` (its working copy) take that key text into the file as it
// is under its lock; another viewer's changes in between stand. A key this save gives
// that another command holds in the file is taken from it (the last save wins the key).
// A missing file gets `after` whole. Gives the file's lines after the save.
Result<StringList> saveKeyMapChanges(const std::filesystem::path& path, const StringList& before,
                                     const StringList& after);

enum class KeyMapFileAction {
    Kept,        // the file's ids match the catalogue: it stays in force as it is
    Created,     // there was no file: the catalogue was written
    Upgraded,    // an earlier version's file: the commands added since joined it
    Reset,       // not a key map of ours (ids unknown, repeated or lost): the catalogue replaced it
    Unreadable,  // the file exists but could not be read: left alone, the catalogue binds
};

struct KeyMapCheckOutcome {
    KeyMapFileAction action = KeyMapFileAction::Kept;
    Status error;  // the read or write that failed, if any
};

// A key map of an earlier version lacks only commands added since: those lines of the
// catalogue join it, each after the last line of its category, with the key of the
// default set the file follows more closely where no line holds that key yet. Every
// line of the file stays as it is. False, and `lines` untouched, for any other file.
bool addNewCommands(StringList& lines, const StringList& catalogue);

// The start-up check. `state.StrListKeyMapOriginal` must hold the catalogue (built by
// InitKeyMap(0, ...)). Sets BoolKeyMapSame and StrListKeyMap (the key map in force),
// and StrListKeyMapCheck1/2 when the line counts agree; writes the file when it is
// created, upgraded or reset. Only the ids are compared; a kept file keeps its order
// and texts.
KeyMapCheckOutcome startupKeyMapCheck(KeyMaps& state, const std::filesystem::path& keyMapFile);

struct MenuShortCut {
    std::u16string_view id;
    std::u16string_view menuItem;
    int shortCut = 0;  // 0 removes any shortcut the item had
};

struct KeyBinding {
    bool bind = false;  // false: the key map is empty, leave every shortcut as it is
    std::vector<MenuShortCut> shortCuts;  // every catalogue command, in catalogue order
    Status error;                         // the read or write that failed, if any
};

// `SetShortCutKey`: reads the file into `keyMap` when it exists, else writes `keyMap`
// to it; then gives every catalogue command its shortcut from `keyMap`. A file that
// cannot be read leaves `keyMap` as it was.
KeyBinding SetShortCutKey(StringList& keyMap, const std::filesystem::path& keyMapFile);

// After the keyboard dialog: the file when it exists, else the catalogue (which holds
// the Notepad set if the dialog rebuilt it so), then SetShortCutKey.
KeyBinding rebindAfterKeyBoardDialog(StringList& keyMap, const StringList& catalogue,
                                     const std::filesystem::path& keyMapFile);

}  // namespace vorn
