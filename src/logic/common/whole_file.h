#pragma once
// Reading a small file the program keeps (settings, lists) whole.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "logic/common/result.h"
#include "logic/common/side_file_guard.h"

namespace vorn {

// Everything the opened file holds, to its end, whatever size it had a moment before:
// a file replaced between a look at its size and the open must not be read as a
// prefix of the new one. An empty optional when the file does not exist; an error
// when it is a folder or cannot be read. A side file kept in memory for the run is
// read from there. Anything but a regular file (a FIFO would block, a device may never
// end), and a file of more than `limit` bytes, are ignored as if missing, and said so
// once in the log.
Result<std::optional<std::string>> readFileToEnd(const std::filesystem::path& path,
                                                 std::uint64_t limit = kSideFileMax);

}  // namespace vorn
