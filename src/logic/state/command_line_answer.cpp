#include "logic/state/command_line_answer.h"

#include <filesystem>
#include <system_error>

namespace vorn {

namespace {

constexpr std::string_view kUsage =
    "使い方: VornCsv [ファイル]\n"
    "        VornCsv hwnd=<ウィンドウID> ファイル\n"
    "CSV・TSV などの行単位のテキストファイルを表示します。ファイルには書き込みません。\n"
    "\n"
    "  ファイル                表示するファイル (文字コードと改行は自動で判定)\n"
    "  hwnd=<ウィンドウID>     ファイラーのウィンドウID (10進)。\"hwnd=%h\" はファイラーなし\n"
    "  --help                  この説明を表示して終了\n"
    "  --version               版を表示して終了\n"
    "\n"
    "設定などのファイルの置き場所: 環境変数 VORNCSV_HOME のフォルダー、なければ\n"
    "書き込めるときは実行ファイルのフォルダー、なければ $XDG_CONFIG_HOME/VornCsv\n"
    "(既定 ~/.config/VornCsv)。\n"
    "\n"
    "Usage: VornCsv [FILE]\n"
    "       VornCsv hwnd=<WINDOW-ID> FILE\n"
    "Shows CSV, TSV and other line-oriented text files. Never writes to the file.\n"
    "\n"
    "  FILE                    the file to show (character code and line ending detected)\n"
    "  hwnd=<WINDOW-ID>        the file manager's window id in decimal; \"hwnd=%h\": none\n"
    "  --help                  print this text and exit\n"
    "  --version               print the version and exit\n"
    "\n"
    "Settings and lists are kept in the folder named by VORNCSV_HOME, else beside the\n"
    "executable when that folder is writable, else in $XDG_CONFIG_HOME/VornCsv\n"
    "(default ~/.config/VornCsv).\n";

}  // namespace

std::optional<std::string> commandLineAnswer(
    const std::vector<std::string>& args, std::string_view version,
    const std::function<bool(const std::string&)>& fileExists) {
    if (args.size() != 1 || (args[0] != "--help" && args[0] != "--version") ||
        fileExists(args[0])) {
        return std::nullopt;
    }
    if (args[0] == "--version") {
        return "VornCsv " + std::string(version) + "\n";
    }
    return std::string(kUsage);
}

std::optional<std::string> commandLineAnswer(int argc, const char* const* argv,
                                             std::string_view version) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    // Existence as the window's own check has it: a file, not a folder.
    return commandLineAnswer(args, version, [](const std::string& name) {
        std::error_code ec;
        return std::filesystem::is_regular_file(name, ec);
    });
}

}  // namespace vorn
