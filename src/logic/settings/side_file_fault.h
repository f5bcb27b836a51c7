#pragma once
// Fault injection for the tests of the side-file writes; the program never sets it.

#include <filesystem>
#include <functional>

namespace vorn {

// Runs when the temporary file is complete and closed, just before it is renamed over
// the target. Empty by default.
void setBeforeRenameHook(std::function<void(const std::filesystem::path& temp)> hook);

}  // namespace vorn
