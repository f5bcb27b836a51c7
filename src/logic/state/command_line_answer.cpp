/*
 * Answers a request for help or the version with the text to print, and gives nothing for every
 * other command line. The overload with argc and argv gathers the arguments and passes them on
 * with a check against the real file system; the other turns them into names and lets
 * parseCommandLine judge them. No option is recognised here, so what counts as a request is
 * decided in that one place.
 */
#include "logic/state/command_line_answer.h"

#include <filesystem>
#include <system_error>

#include "logic/common/utf.h"
#include "logic/state/command_line.h"

namespace vorn {

namespace {

// The same help twice, in Japanese and then in English. It is written by hand and not derived from
// parseCommandLine, so a new or changed option needs its lines in both halves. The encoding keys
// listed here likewise have to agree with the command catalogue that charCodeNamed searches.
constexpr std::string_view kUsage =
    "使い方: VornCsv [オプション] [ファイル]...\n"
    "        VornCsv hwnd=<ウィンドウID> ファイル\n"
    "CSV・TSV などの行単位のテキストファイルを表示します。ファイルには書き込みません。\n"
    "ファイルを二つ以上指定すると、一つずつ別のウィンドウで表示します。\n"
    "\n"
    "  ファイル                表示するファイル (文字コードと改行は自動で判定)。\n"
    "                          file:// の URI も可。- は標準入力\n"
    "  +N, --line N            N 行目を開く\n"
    "  --encoding 名前         文字コードを指定する: 文字コードメニューの名前、または\n"
    "                          そのキー (3 Shift_JIS, 4 JIS, 5 EUC-JP, 7 UTF-7,\n"
    "                          8 UTF-8 [BOM有], 9 UTF-8 [BOM無], 6 0 1 2 UTF-16, A 自動検出)\n"
    "  hwnd=<ウィンドウID>     ファイラーのウィンドウID (10進)。\"hwnd=%h\" はファイラーなし\n"
    "  -h, --help              この説明を表示して終了\n"
    "  -V, --version           版を表示して終了\n"
    "  --                      以降の引数はすべてファイル\n"
    "\n"
    "設定などのファイルの置き場所: 環境変数 VORNCSV_HOME のフォルダー、なければ\n"
    "実行ファイルのフォルダー (書き込めて、インストール先でもビルドフォルダーでもない\n"
    "とき)、なければ $XDG_CONFIG_HOME/VornCsv (既定 ~/.config/VornCsv)。\n"
    "終了ステータス: 0 正常、2 引数の誤り。\n"
    "\n"
    "Usage: VornCsv [OPTION]... [FILE]...\n"
    "       VornCsv hwnd=<WINDOW-ID> FILE\n"
    "Shows CSV, TSV and other line-oriented text files. Never writes to the file.\n"
    "Two or more files open one window each.\n"
    "\n"
    "  FILE                    the file to show (character code and line ending detected);\n"
    "                          a file:// URI is taken too; - reads standard input\n"
    "  +N, --line N            open at line N\n"
    "  --encoding NAME         the character code: a name of the 文字コード menu or its\n"
    "                          key (3 Shift_JIS, 4 JIS, 5 EUC-JP, 7 UTF-7, 8 UTF-8 [BOM有],\n"
    "                          9 UTF-8 [BOM無], 6 0 1 2 UTF-16, A 自動検出)\n"
    "  hwnd=<WINDOW-ID>        the file manager's window id in decimal; \"hwnd=%h\": none\n"
    "  -h, --help              print this text and exit\n"
    "  -V, --version           print the version and exit\n"
    "  --                      every argument after it is a file\n"
    "\n"
    "Settings and lists are kept in the folder named by VORNCSV_HOME, else beside the\n"
    "executable when that folder is writable and neither an installed tree nor a build\n"
    "folder, else in $XDG_CONFIG_HOME/VornCsv (default ~/.config/VornCsv).\n"
    "Exit status: 0 when all went well, 2 for a wrong argument.\n";

}  // namespace

// With the version "1.2", the arguments "a.csv -V" give "VornCsv 1.2" and a line feed. "-- -V"
// gives nothing, because there "-V" is a path.
std::optional<std::string> commandLineAnswer(
    const std::vector<std::string>& args, std::string_view version,
    const std::function<bool(const std::string&)>& fileExists) {
    std::vector<std::u16string> names;
    for (const std::string& a : args) {
        names.push_back(nameFromBytes(a));
    }
    // The parser works on UTF-16 names while the check takes bytes, so each name is turned back
    // before it is looked up.
    const StartCommand command = parseCommandLine(
        names, [&](const std::u16string& name) { return fileExists(nameBytes(name)); });
    if (command.kind == StartCommand::Kind::Version) {
        return "VornCsv " + std::string(version) + "\n";
    }
    if (command.kind == StartCommand::Kind::Help) {
        return std::string(kUsage);
    }
    // Wrong arguments end here too, as does the "hwnd=" form: an empty answer does not mean that
    // the command line was right, and the problem text in `command` is not passed on.
    return std::nullopt;
}

std::optional<std::string> commandLineAnswer(int argc, const char* const* argv,
                                             std::string_view version) {
    std::vector<std::string> args;
    // Starts behind the program's name. With no arguments the list is empty, and so is the answer.
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    // Existence as the window's own check has it: a file, not a folder.
    return commandLineAnswer(args, version, [](const std::string& name) {
        // With the error code, a name that cannot be examined counts as no file instead of
        // throwing. Symbolic links are followed, so a link to a regular file counts as one.
        std::error_code ec;
        return std::filesystem::is_regular_file(name, ec);
    });
}

}  // namespace vorn
