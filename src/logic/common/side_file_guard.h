#pragma once
// What keeps the program's own files from doing harm: a file on display is never
// written over, a side file that is no regular file or far too large for one is left
// alone, and what could not be written stays in memory for the run. Each file left
// alone is said once in the log.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

// The most a side file may hold. Real ones hold kilobytes; a settings file of tens of
// megabytes still reads. One larger is none the program wrote: it is neither read
// nor replaced.
inline constexpr std::uint64_t kSideFileMax = std::uint64_t{64} << 20;

// While it lives, the file it marks (by device and inode) is on display: no side file
// is written over it.
class ShownFileMark {
  public:
    ShownFileMark() = default;
    ShownFileMark(std::uint64_t dev, std::uint64_t ino);
    // The file the name names now; no mark when it names none.
    static ShownFileMark of(const std::filesystem::path& path);
    ShownFileMark(ShownFileMark&& o) noexcept;
    ShownFileMark& operator=(ShownFileMark&& o) noexcept;
    ~ShownFileMark();

  private:
    void release();
    bool held_ = false;
    std::uint64_t dev_ = 0, ino_ = 0;
};

bool isShownFile(std::uint64_t dev, std::uint64_t ino);

// Why a file was left alone.
enum class LeftAlone { NotRegular, TooLarge, OnDisplay };

// Says in the log, once a run for each file and reason, that `name` (a side file, or
// the link to it) was left alone; `real` is the file it ends at.
void noteLeftAlone(const std::filesystem::path& name, const std::filesystem::path& real,
                   LeftAlone why);
// What was noted since the last call: one text a note, its lines ended by CR LF.
std::vector<std::u16string> takeSideFileNotes();

// The content a side file (by its own name, links not followed) would have been given,
// when it could not be written; read in its place for the rest of the run.
void keepSideFile(const std::filesystem::path& name, std::string bytes);
std::optional<std::string> keptSideFile(const std::filesystem::path& name);

}  // namespace vorn
