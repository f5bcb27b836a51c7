#pragma once
// Where the program keeps its own files, and how it writes them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>

#include "common/result.h"

namespace vorn {

// The executable's folder: where the files that come with the program live.
std::filesystem::path programFolder();

// VORNCSV_HOME when it names a folder, else the executable's folder.
std::filesystem::path sideFileFolder();
std::filesystem::path sideFilePath(std::u16string_view fileName);

// Writes the whole content to a temporary file beside `target` and renames it into
// place, so that a crash or a full disk never leaves half a file.
Status writeFileAtomically(const std::filesystem::path& target,
                           std::span<const std::uint8_t> bytes);
// The same with content that comes in pieces: `produce` hands each piece to `put` and
// returns false when the content cannot be had (then the old file stays).
using ByteSink = std::function<bool(std::span<const std::uint8_t>)>;
Status writeFileAtomically(const std::filesystem::path& target,
                           const std::function<bool(const ByteSink& put)>& produce);

// Fault injection for tests: runs when the temporary file is complete and closed,
// just before it is renamed over the target. Empty by default.
void setBeforeRenameHook(std::function<void(const std::filesystem::path& temp)> hook);

}  // namespace vorn
