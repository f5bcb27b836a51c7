#include "settings/ini_file.h"

#include "common/ascii_case.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "common/utf.h"
#include "loading/file_bytes.h"
#include "settings/side_files.h"
#include "settings/string_list_file.h"

namespace vorn {

namespace {

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

std::u16string_view trim(std::u16string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// The section a line opens, or nullopt for any other line.
std::optional<std::u16string_view> sectionOf(std::u16string_view line) {
    line = trim(line);
    if (line.empty() || line.front() != u'[')
        return std::nullopt;
    const auto close = line.find(u']');
    if (close == std::u16string_view::npos)
        return std::nullopt;
    return trim(line.substr(1, close - 1));
}

struct KeyLine {
    std::u16string_view key;
    std::u16string_view value;
};

std::optional<KeyLine> keyLineOf(std::u16string_view line) {
    const std::u16string_view t = trim(line);
    if (t.empty() || t.front() == u';')
        return std::nullopt;
    const auto eq = line.find(u'=');
    if (eq == std::u16string_view::npos)
        return std::nullopt;
    return KeyLine{trim(line.substr(0, eq)), trim(line.substr(eq + 1))};
}

std::u16string unquote(std::u16string_view v) {
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    return std::u16string(v);
}

// Quotes a value that reading would otherwise change (outer blanks, outer quotes).
std::u16string storedForm(std::u16string_view v) {
    const bool blanks = !v.empty() && (isBlank(v.front()) || isBlank(v.back()));
    const bool quoted =
        v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front();
    if (!blanks && !quoted)
        return std::u16string(v);
    std::u16string out;
    out.reserve(v.size() + 2);
    out += u'"';
    out += v;
    out += u'"';
    return out;
}

bool hasLineBreak(std::u16string_view s) {
    return s.find_first_of(u"\r\n") != std::u16string_view::npos;
}

std::u16string pathText(const std::filesystem::path& p) {
    const auto u8 = p.u8string();
    return fromUtf8(std::string_view(reinterpret_cast<const char*>(u8.data()), u8.size()));
}

Error fileError(const std::filesystem::path& p, std::u16string_view reason) {
    std::u16string m = u"設定ファイルに書き込めません: ";
    m += pathText(p);
    m += u": ";
    m += reason;
    return Error{std::move(m)};
}

enum class LoadState { Missing, Read, Unreadable };

struct Lines {
    LoadState state = LoadState::Missing;
    StringList lines;
};

Lines loadLines(const std::filesystem::path& path) {
    Lines out;
    const FileLookUp look = lookUpFile(path);
    if (!look.exists)
        return out;
    if (look.isDirectory) {
        out.state = LoadState::Unreadable;
        return out;
    }
    auto bytes = readWholeFile(path, look.size);
    if (!bytes) {
        out.state = LoadState::Unreadable;
        return out;
    }
    out.state = LoadState::Read;
    // decodeTextFile takes FF FE as UTF-16 LE; without a mark, UTF-8 when valid, else 932.
    out.lines = splitEntries(decodeTextFile(bytes.value().bytes()));
    return out;
}

std::optional<std::u16string> findValue(const StringList& lines, std::u16string_view section,
                                        std::u16string_view key) {
    bool inSection = false;
    bool seenSection = false;
    for (const auto& line : lines) {
        if (auto s = sectionOf(line)) {
            // Only the first section of a name counts.
            if (inSection)
                return std::nullopt;
            inSection = !seenSection && equalsIgnoreAsciiCase(*s, section);
            seenSection = seenSection || inSection;
            continue;
        }
        if (!inSection)
            continue;
        if (auto kl = keyLineOf(line); kl && equalsIgnoreAsciiCase(kl->key, key)) {
            return unquote(kl->value);
        }
    }
    return std::nullopt;
}

void setValue(StringList& lines, std::u16string_view section, std::u16string_view key,
              std::u16string_view value) {
    std::size_t i = 0;
    for (; i < lines.size(); ++i) {
        if (auto s = sectionOf(lines[i]); s && equalsIgnoreAsciiCase(*s, section))
            break;
    }
    if (i == lines.size()) {
        std::u16string head = u"[";  // appended, not prefixed: gcc 12 misreads a prefix
        head.append(section).append(u"]");
        lines.push_back(std::move(head));
        lines.push_back(std::u16string(key) + u"=" + std::u16string(value));
        return;
    }
    std::size_t lastContent = i;
    for (std::size_t j = i + 1; j < lines.size() && !sectionOf(lines[j]); ++j) {
        if (auto kl = keyLineOf(lines[j]); kl && equalsIgnoreAsciiCase(kl->key, key)) {
            // Keep the spelling the file already uses for the key.
            lines[j] = std::u16string(kl->key) + u"=" + std::u16string(value);
            return;
        }
        if (!trim(lines[j]).empty())
            lastContent = j;
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastContent + 1),
                 std::u16string(key) + u"=" + std::u16string(value));
}

std::optional<std::u16string> badName(std::u16string_view section, std::u16string_view key) {
    if (section.empty() || trim(section) != section || hasLineBreak(section) ||
        section.find(u']') != std::u16string_view::npos) {
        return u"セクション名が正しくありません";
    }
    if (key.empty() || trim(key) != key || hasLineBreak(key) ||
        key.find(u'=') != std::u16string_view::npos || key.front() == u'[' || key.front() == u';') {
        return u"キー名が正しくありません";
    }
    return std::nullopt;
}

Status writeLines(const std::filesystem::path& path, const StringList& lines) {
    const std::string bytes = stringListFileBytes(lines);
    return writeFileAtomically(path,
                               {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

}  // namespace

std::optional<std::int32_t> parseIniInteger(std::u16string_view t) {
    if (t.empty())
        return std::nullopt;
    std::size_t i = 0;
    const bool hex = t[0] == u'$';
    const bool hex0x = t.size() >= 2 && t[0] == u'0' && (t[1] == u'x' || t[1] == u'X');
    if (hex || hex0x) {
        i = hex ? 1 : 2;
        if (i == t.size())
            return std::nullopt;
        std::uint32_t v = 0;
        for (; i < t.size(); ++i) {
            const int d = hexDigit(t[i]);
            if (d < 0 || v > 0x0FFFFFFFu)
                return std::nullopt;
            v = (v << 4) | static_cast<std::uint32_t>(d);
        }
        return static_cast<std::int32_t>(v);
    }
    bool negative = false;
    if (t[0] == u'-' || t[0] == u'+') {
        negative = t[0] == u'-';
        i = 1;
    }
    if (i == t.size())
        return std::nullopt;
    const std::int64_t limit =
        negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                 : std::numeric_limits<std::int32_t>::max();
    std::int64_t v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < u'0' || t[i] > u'9')
            return std::nullopt;
        v = v * 10 + (t[i] - u'0');
        if (v > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -v : v);
}

Status IniFile::createIfMissing() const {
    const FileLookUp look = lookUpFile(path_);
    if (look.exists) {
        if (look.isDirectory)
            return fileError(path_, u"フォルダです");
        return std::nullopt;
    }
    static constexpr std::uint8_t kMark[] = {0xFF, 0xFE};
    return writeFileAtomically(path_, kMark);
}

std::optional<std::u16string> IniFile::readValue(std::u16string_view section,
                                                 std::u16string_view key) const {
    const Lines file = loadLines(path_);
    if (file.state != LoadState::Read)
        return std::nullopt;
    return findValue(file.lines, section, key);
}

std::u16string IniFile::readString(std::u16string_view section, std::u16string_view key,
                                   std::u16string_view def) const {
    auto v = readValue(section, key);
    return v ? std::move(*v) : std::u16string(def);
}

int IniFile::readInteger(std::u16string_view section, std::u16string_view key, int def) const {
    const auto v = readValue(section, key);
    if (!v)
        return def;
    return parseIniInteger(*v).value_or(def);
}

bool IniFile::readBool(std::u16string_view section, std::u16string_view key, bool def) const {
    const auto v = readValue(section, key);
    if (!v)
        return def;
    const auto n = parseIniInteger(*v);
    return n ? *n != 0 : def;
}

Colour IniFile::readColour(std::u16string_view section, std::u16string_view key, Colour def) const {
    const auto v = readValue(section, key);
    return v ? textToColour(*v, def) : def;
}

Status IniFile::writeString(std::u16string_view section, std::u16string_view key,
                            std::u16string_view value) const {
    if (auto bad = badName(section, key))
        return fileError(path_, *bad);
    if (hasLineBreak(value))
        return fileError(path_, u"値に改行は入れられません");
    Lines file = loadLines(path_);
    if (file.state == LoadState::Unreadable) {
        return fileError(path_, u"読み込めないため書き換えません");
    }
    setValue(file.lines, section, key, storedForm(value));
    return writeLines(path_, file.lines);
}

Status IniFile::writeInteger(std::u16string_view section, std::u16string_view key,
                             int value) const {
    const std::string s = std::to_string(value);
    return writeString(section, key, std::u16string(s.begin(), s.end()));
}

Status IniFile::writeBool(std::u16string_view section, std::u16string_view key, bool value) const {
    return writeString(section, key, value ? u"1" : u"0");
}

Status IniFile::writeColour(std::u16string_view section, std::u16string_view key,
                            Colour value) const {
    return writeString(section, key, colourToText(value));
}

}  // namespace vorn
