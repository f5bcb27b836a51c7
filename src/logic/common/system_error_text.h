#pragma once
// The reason a file operation failed, in the words of the program's own messages.

#include <filesystem>
#include <string>

namespace vorn {

// `folder` (may be empty) is where the failure happened: a full disk is told apart
// from a folder whose file system has no file entries left.
std::u16string systemErrorText(int err, const std::filesystem::path& folder = {});

}  // namespace vorn
