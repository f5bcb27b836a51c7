#pragma once
// "--help" and "--version" (-h, -V): answered on standard output instead of starting
// the window.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// The text to print and exit with, when the command line asks for help or the version
// (parseCommandLine): a file named like the option is opened like any other.
std::optional<std::string> commandLineAnswer(
    const std::vector<std::string>& args, std::string_view version,
    const std::function<bool(const std::string&)>& fileExists);

// The same with the process's arguments (argv[0] is the program) and the real file system.
std::optional<std::string> commandLineAnswer(int argc, const char* const* argv,
                                             std::string_view version);

}  // namespace vorn
