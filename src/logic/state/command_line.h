#pragma once
// What the command line asks for: the files to show, where to open them and in which
// character code, or a text to print instead of the window.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logic/loading/text_codes.h"

namespace vorn {

struct StartFile {
    enum class Kind {
        Path,           // a path as given (a file:// URI already turned into one)
        StandardInput,  // "-"
        NotLocal,       // a file:// URI of another host; `name` is the URI
    };
    Kind kind = Kind::Path;
    std::u16string name;
    bool operator==(const StartFile&) const = default;
};

struct StartCommand {
    enum class Kind { Window, Help, Version, BadUsage };
    Kind kind = Kind::Window;
    // The first argument begins with "hwnd=" (any case): the file manager's forms, whose
    // arguments keep the meaning they always had and are not read here.
    bool filerForm = false;
    std::vector<StartFile> files;  // in the order given; the first is this viewer's
    std::optional<int> line;       // +N or --line N, 1-based as the user counts
    std::optional<CharCode> code;  // --encoding
    // BadUsage: the message for the box, and the same for standard error.
    std::u16string problem;
    std::string reason;
};

// `isFile`: whether a regular file of that name exists. An argument naming one is a
// file even when it reads like an option, as the viewer has always opened it.
StartCommand parseCommandLine(const std::vector<std::u16string>& args,
                              const std::function<bool(const std::u16string&)>& isFile);

// The character code of a name of the 文字コード menu (its caption without the access
// key, ASCII letters in any case) or of the item's key in the default key set (the
// digits and "A").
std::optional<CharCode> charCodeNamed(std::u16string_view name);

// The local path of a "file:" URI, percent-decoded as bytes (vorn::nameFromBytes);
// nullopt when the URI names another host. Only for texts that begin with "file:".
std::optional<std::u16string> localPathOfFileUri(std::u16string_view uri);

// The argument list of a viewer of its own for `file`, with the line and the code
// the command asked for.
std::vector<std::u16string> argumentsForFile(const StartCommand& command, const StartFile& file);

}  // namespace vorn
