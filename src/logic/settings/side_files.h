#pragma once
// Where the program keeps its own files, and how it writes them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "logic/common/result.h"
#include "logic/common/side_file_guard.h"

namespace vorn {

// The executable's folder: where the files that come with the program live.
std::filesystem::path programFolder();

// Where the side files live, in this order: VORNCSV_HOME (made when missing); the
// executable's folder when it is writable and the program's own (a portable copy); else
// the per-user config folder ($XDG_CONFIG_HOME/VornCsv, by default ~/.config/VornCsv),
// created on first use. A build folder (CMakeCache.txt beside the program) is not the
// program's own: a clean rebuild would take the settings with it. Nor is an installed
// tree (the desktop entry in ../share/applications): it belongs to every user, root too.
// When VORNCSV_HOME cannot be made, `problem` (may be null) gets the message that says
// so, and the next place is used.
std::filesystem::path sideFileFolder(std::u16string* problem = nullptr);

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
std::filesystem::path sideFileFolderIn(const SideFolderSurroundings& s,
                                       std::u16string* problem = nullptr);

std::filesystem::path sideFilePath(std::u16string_view fileName);

// Writes the whole content to a temporary file beside `target` and renames it into
// place, so that a crash or a full disk never leaves half a file. Holds the file's
// lock meanwhile; a symbolic link is written through, and the file keeps its mode.
// A target that is on display, no regular file, or larger than any side file is not
// replaced: the content is kept in memory for the run instead (see side_file_guard.h),
// and that is no error.
Status writeFileAtomically(const std::filesystem::path& target,
                           std::span<const std::uint8_t> bytes);
// The same with content that comes in pieces: `produce` hands each piece to `put` and
// returns false when the content cannot be had (then the old file stays). `wanted`
// (may be empty) is asked once the new content is on disk: false drops it, the old
// file stays, and that is no error. A file the program never reads back may be
// larger than a side file: `replaceableUpTo` says how large a target it replaces.
using ByteSink = std::function<bool(std::span<const std::uint8_t>)>;
Status writeFileAtomically(const std::filesystem::path& target,
                           const std::function<bool(const ByteSink& put)>& produce,
                           const std::function<bool()>& wanted = {},
                           std::uint64_t replaceableUpTo = kSideFileMax);

// Reads the file under its lock, hands what it holds (an empty optional: no file) to
// `change`, and writes what `change` gives back (an empty optional: leave it) before
// the lock goes, so that a change made by another viewer in between is not lost. A
// file that exists but cannot be read is not replaced; nothing is written when the
// content stays the same.
using SideFileChange =
    std::function<std::optional<std::string>(const std::optional<std::string>& now)>;
Status updateFileLocked(const std::filesystem::path& target, const SideFileChange& change);

// The file a chain of symbolic links ends at (the name itself when it is no link).
std::filesystem::path followLinks(const std::filesystem::path& file);

// The names of the files the program keeps in the side-file folder.
std::span<const std::u16string_view> sideFileNames();

// Removes the temporary files ("<name>.tmp" and digits) that writers of the side files
// in `folder` left when they were killed; those of a writer still at work stay.
// Gives the number removed. Lock files the killed writers left go too.
int removeStaleTemporaries(const std::filesystem::path& folder);

}  // namespace vorn
