#pragma once
// Opening a file: detection, reading, splitting and decoding into the viewer state.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "logic/common/result.h"
#include "logic/loading/decoded_lines.h"
#include "logic/loading/line_store.h"
#include "logic/loading/text_codes.h"
#include "logic/state/viewer_state.h"

namespace vorn {

// Texts of a character-code index and of a line-ending code as the status bar shows them.
std::u16string charCodeText(CharCode charCode);     // "不明" outside 1 ... 10
std::u16string returnCodeText(LineEnding retCode);  // "Cr+Lf(Windows) " outside the four
inline constexpr char16_t kBinaryFileText[] = u"バイナリファイル";
inline constexpr char16_t kReadOnlyText[] = u"ファイル読取専用";
inline constexpr char16_t kFileMissingText[] = u"ファイルがありません";

struct CharCodeOutcome {
    bool found = false;       // false: "ファイルがありません", nothing changed
    Status cleanedCopyError;  // the cleaned copy could not be written; detection went on
};

// Detection on bytes already in memory: sets the two results and the two flags of
// the state, and writes the cleaned copy VornCsv-UnKnown.txt into the side-file folder.
Status GetCharCodeRetCode(std::span<const std::uint8_t> bytes, CharCode& CharCode,
                          LineEnding& RetCode, FileOnDisplay& state);
// The same for a file on disk (it is read once, here).
CharCodeOutcome GetCharCodeRetCode(const std::u16string& FileName, CharCode& CharCode,
                                   LineEnding& RetCode, FileOnDisplay& state);

struct LoadReport {
    enum class Outcome {
        Missing,  // "ファイルがありません"; nothing changed
        Refused,  // a folder, not a regular file, unreadable, too big: `message`; nothing changed
        Loaded,   // the lines are in the state (maybe cut short: see `warnings`)
    };
    Outcome outcome = Outcome::Missing;
    std::u16string message;
    std::vector<std::u16string> warnings;  // shown to the user; the load went on
    Status cleanedCopyError;               // for the log: the load went on
    bool lfInLineNotice = false;  // "改行(CrLf)までに、さらに改行(Lf)があります"
    bool unknownCharCodeNotice = false;  // the file is shown read-only as binary
    bool cancelled = false;              // the user stopped the load; lines are cut short
    std::u16string readOnlyPanel;        // panel 5
};

// Shared with the thread that runs a load: how far it got, and a request to stop.
struct IndexProgress {
    std::atomic<std::uint64_t> done{0};
    std::atomic<std::uint64_t> total{0};
    std::atomic<bool> cancel{false};
    // Set before the load starts (may be empty): called on the loading thread at each
    // step with how far it got, between the reads of two blocks.
    std::function<void(std::uint64_t done)> stepped;
};

// The part of a load that touches no viewer state: lookup, mapping, detection, the
// cleaned copy and the line index. It may run on a worker thread; `progress` (may be
// null) shows how far each pass over the file got (detection, cleaned copy, index)
// and carries a request to stop.
struct PreparedLoad {
    LoadReport report;
    bool readOnlyAttribute = false;
    CharCode charCode = CharCode::ShiftJis;  // detected, or forced
    LineEnding retCode = LineEnding::CrLf;
    bool unknownCharCode = false;
    bool lfInLine = false;
    LineStore lines;
};
// How the passes over the file are split: 0 leaves each to the load (blocks of 4 MiB
// on the processors it may use, one thread for a file of less than two blocks or
// with holes). Any split gives the same results.
struct LoadSplit {
    unsigned threads = 0;
    std::uint64_t first = 0;  // the first block's bytes, at most `block`
    std::uint64_t block = 0;
};
PreparedLoad prepareLoad(const std::u16string& fileName, CharCode forcedCode,
                         IndexProgress* progress = nullptr, const LoadSplit& split = {});

// prepareLoad in two steps: the lookup and the open, then the rest, which may run
// more than once on one opened file (a file read under every code opens once, and
// its cleaned copy is written once).
struct OpenedForLoad {
    LoadReport report;  // Missing or Refused when `file` is null
    std::shared_ptr<ShownFile> file;
    std::filesystem::path path;
    bool readOnlyAttribute = false;
    bool cleanedCopyWritten = false;
};
OpenedForLoad openForLoad(const std::u16string& fileName);
PreparedLoad prepareLoad(OpenedForLoad& opened, CharCode forcedCode,
                         IndexProgress* progress = nullptr, const LoadSplit& split = {});

// Puts a prepared load into the state (UI thread). On Missing and Refused the state
// keeps the previous file.
LoadReport applyLoad(ViewerState& state, PreparedLoad&& prepared);

// Loads state.StrLoadFileName in the code state.IntLoadCharIndex asks for (Detect detects):
// prepareLoad, then applyLoad.
LoadReport LoadFile(ViewerState& state);

// Line `index` of the file on display; out of range gives an empty line and 0.
std::int64_t GetLine(const FileOnDisplay& state, std::int64_t index, std::u16string& LineString);
// The same, cut to its first `maxUnits` units; only those are read and decoded.
std::int64_t GetLineHead(const FileOnDisplay& state, std::int64_t index, std::uint64_t maxUnits,
                         std::u16string& LineString);

// Decodes every line of bytes already in memory into `lines` (cleared first) in one
// pass: the reference that the line store's lazy decoding must agree with.
Status decodeLines(std::span<const std::uint8_t> bytes, CharCode charCode, LineEnding retCode,
                   DecodedLines& lines);

}  // namespace vorn
