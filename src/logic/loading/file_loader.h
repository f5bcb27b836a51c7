#pragma once
// Opening a file: detection, reading, splitting and decoding into the viewer state.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "state/viewer_state.h"

namespace vorn {

// Texts of a character-code index and of a line-ending code as the status bar shows them.
std::u16string charCodeText(int charCode);   // "不明" outside 1 ... 10
std::u16string returnCodeText(int retCode);  // "Cr+Lf(Windows) " outside 0 ... 3
inline constexpr char16_t kBinaryFileText[] = u"バイナリファイル";
inline constexpr char16_t kReadOnlyText[] = u"ファイル読取専用";
inline constexpr char16_t kFileMissingText[] = u"ファイルがありません";

struct CharCodeOutcome {
    bool found = false;       // false: "ファイルがありません", nothing changed
    Status cleanedCopyError;  // the cleaned copy could not be written; detection went on
};

// Detection on bytes already in memory: sets the two results and the two flags of
// the state, and writes the cleaned copy VornCsv-UnKnown.txt into the side-file folder.
Status GetCharCodeRetCode(std::span<const std::uint8_t> bytes, int& CharCode, int& RetCode,
                          ViewerState& state);
// The same for a file on disk (it is read once, here).
CharCodeOutcome GetCharCodeRetCode(const std::u16string& FileName, int& CharCode, int& RetCode,
                                   ViewerState& state);

struct LoadReport {
    enum class Outcome {
        Missing,  // "ファイルがありません"; nothing changed
        Refused,  // a folder, or unreadable, or too big for memory: `message`; nothing changed
        Loaded,   // the lines are in the state (maybe cut short: see `warnings`)
    };
    Outcome outcome = Outcome::Missing;
    std::u16string message;
    std::vector<std::u16string> warnings;  // shown to the user; the load went on
    bool lfInLineNotice = false;  // "改行(CrLf)までに、さらに改行(Lf)があります"
    bool unknownCharCodeNotice = false;  // the file is shown read-only as binary
    std::u16string readOnlyPanel;        // panel 5
};

// Loads state.StrLoadFileName in the code state.IntLoadCharIndex asks for (0 detects).
// On Missing and Refused the state keeps the previous file.
LoadReport LoadFile(ViewerState& state);

// Line `index` of the file on display; out of range gives an empty line and 0.
std::int64_t GetLine(const ViewerState& state, std::int64_t index, std::u16string& LineString);

// Decodes bytes already in memory into `lines` (cleared first), as a load does.
Status decodeLines(std::span<const std::uint8_t> bytes, int charCode, int retCode,
                   LineStore& lines);

}  // namespace vorn
