#pragma once
// Where the program keeps its own files, and how it writes them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "common/result.h"

namespace vorn {

// The executable's folder: where the files that come with the program live.
std::filesystem::path programFolder();

// Where the side files live, in this order: VORNCSV_HOME when it names a folder; the
// executable's folder when it is writable and the program's own (a portable copy); else
// the per-user config folder ($XDG_CONFIG_HOME/VornCsv, by default ~/.config/VornCsv),
// created on first use. A build folder (CMakeCache.txt beside the program) is not the
// program's own: a clean rebuild would take the settings with it. Nor is an installed
// tree (the desktop entry in ../share/applications): it belongs to every user, root too.
std::filesystem::path sideFileFolder();

// The rule behind sideFileFolder, on given surroundings; creates the config folder when
// it is the one chosen.
struct SideFolderSurroundings {
    std::string vornHome;  // VORNCSV_HOME, empty when unset
    std::filesystem::path exeFolder;
    bool exeFolderWritable = false;
    std::string xdgConfigHome;     // XDG_CONFIG_HOME, empty when unset
    std::string userHome;          // HOME, empty when unset
    bool exeFolderShared = false;  // a build folder or an installed tree
};
// Whether the executable's folder is a build folder or an installed tree (above).
bool isSharedProgramFolder(const std::filesystem::path& exeFolder);
std::filesystem::path sideFileFolderIn(const SideFolderSurroundings& s);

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
