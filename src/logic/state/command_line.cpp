/*
 * Reads the program's arguments from left to right into a StartCommand, and builds the argument
 * list for a separate viewer of one file. parseCommandLine sorts each argument into file, URI,
 * line jump or option, and has localPathOfFileUri, lineNumber and charCodeNamed turn the texts
 * into values; the first mistake, help or version request ends the walk. argumentsForFile writes
 * forms that parseCommandLine must read back with the same meaning, so the two change together.
 * Both directions find the character codes in the command catalogue through the ids of
 * commandOfCode.
 */
#include "logic/state/command_line.h"

#include <climits>
#include <utility>

#include "logic/common/utf.h"
#include "logic/keys/command_catalogue.h"

namespace vorn {

namespace {

char16_t asciiUpper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool sameIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiUpper(a[i]) != asciiUpper(b[i]))
            return false;
    }
    return true;
}

bool startsWithIgnoringAsciiCase(std::u16string_view text, std::u16string_view prefix) {
    return text.size() >= prefix.size() &&
           sameIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// A caption without its access key: "Shift_JIS(&S)" is "Shift_JIS".
std::u16string_view withoutAccessKey(std::u16string_view caption) {
    // The search runs from the end, so brackets earlier in the caption stay part of the name.
    const auto open = caption.rfind(u"(&");
    return open == std::u16string_view::npos ? caption : caption.substr(0, open);
}

// The 文字コード items by character code: 1301 … 1310 are the codes 1 … 10.
std::u16string commandOfCode(int code) {
    // Code 0 has an id outside the run of the others.
    if (code == 0)
        return u"1321";
    std::u16string id = u"13";
    // Two digits keep the id at four characters: 3 gives "1303" and 10 gives "1310".
    id += static_cast<char16_t>(u'0' + code / 10);
    id += static_cast<char16_t>(u'0' + code % 10);
    return id;
}

// Decimal digits only, within an int.
std::optional<int> lineNumber(std::u16string_view text) {
    if (text.empty())
        return std::nullopt;
    // Wider than int, so that the step past INT_MAX can be seen: before each digit n is at most
    // INT_MAX, and ten times that still fits. "2147483648" is refused at its last digit.
    long long n = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        n = n * 10 + (c - u'0');
        if (n > INT_MAX)
            return std::nullopt;
    }
    return static_cast<int>(n);
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Starts from a fresh StartCommand, so files, line and code gathered before the mistake are not
// handed on.
StartCommand bad(std::u16string problem, std::string reason) {
    StartCommand c;
    c.kind = StartCommand::Kind::BadUsage;
    c.problem = std::move(problem);
    c.reason = std::move(reason);
    return c;
}

}  // namespace

std::optional<CharCode> charCodeNamed(std::u16string_view name) {
    for (int code = 0; code <= 10; ++code) {
        const CatalogueCommand* c = findCommandById(commandOfCode(code));
        if (c == nullptr)
            continue;
        // The key is compared only when there is one; otherwise the empty value of "--encoding="
        // would match an item without a key.
        if (sameIgnoringAsciiCase(name, withoutAccessKey(c->caption)) ||
            (!c->olviFMKey.empty() && sameIgnoringAsciiCase(name, c->olviFMKey))) {
            return static_cast<CharCode>(code);
        }
    }
    return std::nullopt;
}

std::optional<std::u16string> localPathOfFileUri(std::u16string_view uri) {
    // Works on bytes up to the end, because one character may be spread over several escapes:
    // "%E3%81%82" is a single one. A text shorter than "file:" would make substr throw.
    std::string bytes = nameBytes(uri.substr(5));  // after "file:"
    std::string path;
    if (bytes.rfind("//", 0) == 0) {
        const auto slash = bytes.find('/', 2);
        const std::string host = bytes.substr(2, slash == std::string::npos ? slash : slash - 2);
        std::string upperHost;
        for (char c : host)
            upperHost += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if (!host.empty() && upperHost != "LOCALHOST")
            return std::nullopt;
        path = slash == std::string::npos ? std::string("/") : bytes.substr(slash);
    } else {
        path = bytes;  // "file:/path"
    }
    std::string decoded;
    decoded.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        // A percent sign without two hex digits after it stays as it is. "%20" becomes 2 * 16 + 0
        // = 32, a space, and the index skips both digits.
        if (path[i] == '%' && i + 2 < path.size() && hexValue(path[i + 1]) >= 0 &&
            hexValue(path[i + 2]) >= 0) {
            decoded += static_cast<char>(hexValue(path[i + 1]) * 16 + hexValue(path[i + 2]));
            i += 2;
        } else {
            decoded += path[i];
        }
    }
    return nameFromBytes(decoded);
}

StartCommand parseCommandLine(const std::vector<std::u16string>& args,
                              const std::function<bool(const std::u16string&)>& isFile) {
    StartCommand out;
    // Only the first argument is looked at for this form. `files` stays empty and `kind` stays
    // Window.
    if (!args.empty() && startsWithIgnoringAsciiCase(args[0], u"hwnd=")) {
        out.filerForm = true;
        return out;
    }
    bool optionsEnd = false;
    bool standardInput = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::u16string& a = args[i];
        auto addFile = [&](StartFile f) { out.files.push_back(std::move(f)); };
        const bool uri = startsWithIgnoringAsciiCase(a, u"file:");
        // After "--" even "-" and "-h" are paths. A "file:" URI still goes on to the URI handling
        // below.
        if (optionsEnd && !uri) {
            addFile({StartFile::Kind::Path, a});
            continue;
        }
        if (a == u"-") {
            // The exchange sets the flag and gives its old value, so the first "-" passes and the
            // second is refused.
            if (std::exchange(standardInput, true)) {
                return bad(u"標準入力 (-) は一つしか指定できません",
                           "standard input (-) named more than once");
            }
            addFile({StartFile::Kind::StandardInput, a});
            continue;
        }
        if (a == u"--") {
            optionsEnd = true;
            continue;
        }
        const bool looksSpecial = a.starts_with(u'-') || a.starts_with(u'+') || uri;
        // The file check comes before the URI and option tests, so that an existing file named
        // "-h" is opened. A plain name is taken without asking whether it exists. "-" and "--"
        // were dealt with above and never get here as file names.
        if (!looksSpecial || isFile(a)) {
            addFile({StartFile::Kind::Path, a});
            continue;
        }
        if (uri) {
            if (auto path = localPathOfFileUri(a)) {
                addFile({StartFile::Kind::Path, std::move(*path)});
            } else {
                addFile({StartFile::Kind::NotLocal, a});
            }
            continue;
        }
        // Ends the walk at once, so order matters: "--help --foo" gives the help, "--foo --help"
        // the unknown option, unless files of those names exist.
        if (a == u"-h" || a == u"--help") {
            out.kind = StartCommand::Kind::Help;
            return out;
        }
        if (a == u"-V" || a == u"-v" || a == u"--version") {
            out.kind = StartCommand::Kind::Version;
            return out;
        }
        // A lone "+" leaves an empty text, which lineNumber refuses. When the line is given more
        // than once, the last one holds.
        if (a.starts_with(u'+')) {
            const auto n = lineNumber(std::u16string_view(a).substr(1));
            if (!n) {
                return bad(u"行番号が正しくありません: " + a, "not a line number: " + nameBytes(a));
            }
            out.line = *n;
            continue;
        }
        // "--line N" or "--line=N", the same for --encoding.
        std::u16string_view option = a;
        std::optional<std::u16string> value;
        // Split at the first "=". In "--line=" the value is empty but present, so the next
        // argument is not taken for it.
        if (const auto eq = option.find(u'='); eq != std::u16string_view::npos) {
            value = std::u16string(option.substr(eq + 1));
            option = option.substr(0, eq);
        }
        if (option != u"--line" && option != u"--encoding") {
            return bad(u"不明なオプションです: " + a, "unknown option: " + nameBytes(a));
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                return bad(std::u16string(option) + u" の値がありません",
                           nameBytes(option) + " needs a value");
            }
            // The next argument is the value whatever it looks like: in "--line -- a.csv" the "--"
            // is refused as a number and does not end the options.
            value = args[++i];
        }
        if (option == u"--line") {
            const auto n = lineNumber(*value);
            if (!n) {
                return bad(u"行番号が正しくありません: " + *value,
                           "not a line number: " + nameBytes(*value));
            }
            out.line = *n;
        } else {
            const auto code = charCodeNamed(*value);
            if (!code) {
                return bad(u"文字コードの名前が正しくありません: " + *value,
                           "no such character code: " + nameBytes(*value));
            }
            out.code = *code;
        }
    }
    return out;
}

std::vector<std::u16string> argumentsForFile(const StartCommand& command, const StartFile& file) {
    std::vector<std::u16string> out;
    if (command.line) {
        const std::string n = std::to_string(*command.line);
        out.push_back(u"--line");
        out.push_back(std::u16string(n.begin(), n.end()));
    }
    if (command.code) {
        const CatalogueCommand* c = findCommandById(commandOfCode(static_cast<int>(*command.code)));
        // The item's key is passed on, not its caption; charCodeNamed takes either.
        out.push_back(u"--encoding");
        out.push_back(std::u16string(c->olviFMKey));
    }
    // These go without "--", after which "-" would be read as a path.
    if (file.kind != StartFile::Kind::Path) {
        out.push_back(file.name);  // "-", or a URI that stays one
    } else {
        // After "--": a name that reads like an option stays a name.
        out.push_back(u"--");
        out.push_back(file.name);
    }
    return out;
}

}  // namespace vorn
