#pragma once
// Reading a small file the program keeps (settings, lists) whole.

#include <filesystem>
#include <optional>
#include <string>

#include "common/result.h"

namespace vorn {

// Everything the opened file holds, to its end, whatever size it had a moment before:
// a file replaced between a look at its size and the open must not be read as a
// prefix of the new one. An empty optional when the file does not exist; an error
// when it is a folder or cannot be read.
Result<std::optional<std::string>> readFileToEnd(const std::filesystem::path& path);

}  // namespace vorn
