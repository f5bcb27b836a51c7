/*
 * Reads and writes single values in an INI settings file while keeping its other lines, and holds
 * the last parsed file in one process-wide slot. A read compares the file's stamp, then the hash
 * of its bytes, against that slot and parses anew only when both fail. Writes are gathered as a
 * batch of changes and applied under the file's lock to the lines the file holds at that moment,
 * then the whole file is replaced. The slot is guarded by a mutex, and a writer takes it out while
 * it changes the lines. Typed reads and the test for changed values share the same bounding rules,
 * so both agree on which value was in use.
 */
#include "logic/settings/ini_file.h"

#include "logic/common/ascii_case.h"

#include <sys/stat.h>

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "logic/common/side_file_lock.h"

#include "logic/common/utf.h"
#include "logic/common/whole_file.h"
#include "logic/loading/file_bytes.h"
#include "logic/settings/side_files.h"
#include "logic/settings/string_list_file.h"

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

// Gives 0 to 15, or -1 for anything that is not an ASCII hex digit, which parseIniInteger takes as
// a reason to reject the whole text.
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
    // The first "]" ends the name and whatever follows is ignored: "[ View ] x" opens "View". A
    // line with "[" but no "]" opens nothing and may still count as a key line.
    const auto close = line.find(u']');
    if (close == std::u16string_view::npos)
        return std::nullopt;
    return trim(line.substr(1, close - 1));
}

// Both views point into the line they were cut from, so they are valid only while that line is
// neither changed nor moved.
struct KeyLine {
    std::u16string_view key;
    std::u16string_view value;
};

std::optional<KeyLine> keyLineOf(std::u16string_view line) {
    const std::u16string_view t = trim(line);
    if (t.empty() || t.front() == u';')
        return std::nullopt;
    // The first "=" splits the line, so a value may hold further ones: "a = b=c" gives key "a" and
    // value "b=c". Lines without "=" are passed over by lookups but stay in the file.
    const auto eq = line.find(u'=');
    if (eq == std::u16string_view::npos)
        return std::nullopt;
    return KeyLine{trim(line.substr(0, eq)), trim(line.substr(eq + 1))};
}

// Takes off one pair of matching quotes only, which makes it the inverse of storedForm. A lone
// quote character is one unit long and stays as it is.
std::u16string unquote(std::u16string_view v) {
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    return std::u16string(v);
}

// Quotes a value that reading would otherwise change (outer blanks, outer quotes).
std::u16string storedForm(std::u16string_view v) {
    // Reading trims blanks and then strips one pair of quotes, so an extra pair protects both
    // cases. The value "a" with its own quotes is stored as ""a"" and reads back as "a", quotes
    // still there.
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

// The file is held as separate lines, so a break inside a name or value would become an extra
// line, perhaps a section header, at the next parse.
bool hasLineBreak(std::u16string_view s) {
    return s.find_first_of(u"\r\n") != std::u16string_view::npos;
}

std::u16string pathText(const std::filesystem::path& p) {
    // u8string yields char8_t from C++20 on and char before; the cast to const char* works for
    // both.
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

// The lines of the file as the bytes hold them; decodeTextFile takes FF FE as UTF-16
// LE, and without a mark UTF-8 when valid, else 932.
StringList linesOf(const std::string& bytes) {
    return splitEntries(
        decodeTextFile({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}));
}

// Upper-casing makes the lookup ignore ASCII case, as IniLines does. The separator keeps the pairs
// "ab", "c" and "a", "bc" apart.
std::u16string seenKey(std::u16string_view section, std::u16string_view key) {
    std::u16string k = upperAsciiOnly(section);
    k += u'\n';  // in neither name
    k += upperAsciiOnly(key);
    return k;
}

// Refuses names that would not be found again under the same text once written. "]" would end a
// section name early, "=" would cut a key short, a leading "[" or ";" could turn the entry into a
// header or a comment, and outer blanks would be trimmed. Returns the reason, or nullopt for a
// usable name.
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

// What a read of `k` gives for the text stored (nullopt: missing).
int boundedValue(const IntKey& k, const std::optional<std::u16string>& stored) {
    // Missing text and text that is no integer both give the default, which then passes through
    // the bounds too. With lo 6, hi 72 and def 10, a stored "100" reads as 72 under Nearest and as
    // 10 under Default.
    const int v = stored ? parseIniInteger(*stored).value_or(k.def) : k.def;
    if (v < k.lo)
        return k.below == Beyond::Nearest ? k.lo : k.def;
    if (v > k.hi)
        return k.above == Beyond::Nearest ? k.hi : k.def;
    return v;
}

std::u16string boundedValue(const StringKey& k, std::optional<std::u16string> stored) {
    // The length counts UTF-16 units after unquoting. A value that is too long is replaced by the
    // default, not cut down to the limit.
    if (!stored || stored->size() > k.maxLength)
        return k.def;
    return std::move(*stored);
}

// The settings file as this process last read or wrote it: a large file is parsed
// once, not again at each dialog's reads and each toggle's write.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
    std::int64_t changed = 0;
    // Looked at well after the last change: a file's times move in clock ticks, so a
    // stamp taken within one may stay the same through another change in that tick.
    bool settled = false;
    // Leaves out settled on purpose: it tells how far a stamp can be relied on, not which state of
    // the file it describes.
    bool operator==(const FileStamp& o) const {
        return device == o.device && inode == o.inode && size == o.size && modified == o.modified &&
               changed == o.changed;
    }
};

// Only for a regular file that can be looked at.
std::optional<FileStamp> stampOf(const std::filesystem::path& path) {
#ifdef _WIN32
    (void)path;
    // With no stamp, each read here goes to the file and parses it, and nothing is put in the
    // slot.
    return std::nullopt;
#else
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    constexpr std::int64_t kNano = 1'000'000'000;
    // A tenth of a second, in nanoseconds.
    constexpr std::int64_t kSettled = kNano / 10;
    FileStamp f{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                static_cast<std::uint64_t>(st.st_size),
                st.st_mtim.tv_sec * kNano + st.st_mtim.tv_nsec,
                st.st_ctim.tv_sec * kNano + st.st_ctim.tv_nsec};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // The later of the two times counts. A time ahead of the clock gives a negative age, so such a
    // stamp is not settled and the bytes are read and hashed instead.
    f.settled = now.tv_sec * kNano + now.tv_nsec - std::max(f.modified, f.changed) > kSettled;
    return f;
#endif
}

// Compared only with hashes made in this same process; std::hash need not give the same result in
// another run.
std::uint64_t hashOf(const std::string& bytes) {
    return std::hash<std::string_view>{}(bytes);
}

struct ParsedIni {
    std::filesystem::path path;
    std::optional<FileStamp> stamp;
    // Of the bytes the lines came from: a write trusts the lines only for those bytes,
    // as a stamp may repeat within a clock tick.
    std::uint64_t hash = 0;
    IniLines lines;
};

// One file: the settings of this process.
std::mutex parsedMutex;
std::unique_ptr<ParsedIni> parsedSlot;

std::unique_ptr<ParsedIni> parse(const std::filesystem::path& path, std::optional<FileStamp> stamp,
                                 const std::string& bytes) {
    auto p = std::make_unique<ParsedIni>();
    p->path = path;
    p->stamp = stamp;
    p->hash = hashOf(bytes);
    p->lines = IniLines(linesOf(bytes));
    return p;
}

}  // namespace

// Expects text already trimmed: blanks are not skipped here. A sign is accepted only before
// decimal digits, so "-0x10" gives nullopt.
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
            // Checked before the shift, so that no set bit is pushed out of the 32. For
            // "$FFFFFFFF" v is 0x0FFFFFFF at the last digit and passes; for "$100000000" it is
            // 0x10000000 at the ninth digit and is refused. Leading zeros do not count.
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
    // The negative side reaches one further: "-2147483648" is accepted while "2147483648" is not.
    // Testing after each digit also keeps the 64-bit sum far from overflow, however long the text
    // is.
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
    // Success here means only that something other than a folder exists at the path; its content
    // is not looked at.
    if (look.exists) {
        if (look.isDirectory)
            return fileError(path_, u"フォルダです");
        return std::nullopt;
    }
    static constexpr std::uint8_t kMark[] = {0xFF, 0xFE};
    return updateFileLocked(path_, [](const std::optional<std::string>& now) {
        // Another viewer may have made it meanwhile.
        return now ? std::nullopt
                   : std::optional<std::string>(std::string(std::begin(kMark), std::end(kMark)));
    });
}

std::optional<std::u16string> IniFile::readValue(std::u16string_view section,
                                                 std::u16string_view key) const {
    // Looked at before the read: a file replaced in between is parsed again next time.
    const auto stamp = stampOf(path_);
    // The quick way, without reading the file. Both stamps must be settled: an unsettled one could
    // match although the file changed again within the same clock tick.
    if (stamp && stamp->settled) {
        const std::lock_guard hold(parsedMutex);
        if (parsedSlot && parsedSlot->path == path_ && parsedSlot->stamp == stamp &&
            parsedSlot->stamp->settled)
            return parsedSlot->lines.find(section, key);
    }
    // A failed read and a missing file look the same to the caller, who then gets the default.
    const auto bytes = readFileToEnd(path_);
    if (!bytes || !bytes.value())
        return std::nullopt;
    if (stamp) {
        // Read again only for want of a settled stamp: the same bytes need no new parse.
        const std::uint64_t hash = hashOf(*bytes.value());
        const std::lock_guard hold(parsedMutex);
        if (parsedSlot && parsedSlot->path == path_ && parsedSlot->hash == hash) {
            // The lines are still right, so only the stamp is renewed. Once a settled stamp is
            // stored, later reads can skip reading the file.
            parsedSlot->stamp = stamp;
            return parsedSlot->lines.find(section, key);
        }
    }
    // Parsed outside the mutex, so other readers do not wait for a large file. If two threads
    // parse at once, the one that finishes last fills the slot.
    auto parsed = parse(path_, stamp, *bytes.value());
    // Must come before the move below, which gives the lines away.
    auto value = parsed->lines.find(section, key);
    if (stamp) {
        const std::lock_guard hold(parsedMutex);
        parsedSlot = std::move(parsed);
    }
    return value;
}

std::u16string IniReader::readString(std::u16string_view section, std::u16string_view key,
                                     std::u16string_view def) const {
    auto v = readValue(section, key);
    return v ? std::move(*v) : std::u16string(def);
}

int IniReader::readInteger(std::u16string_view section, std::u16string_view key, int def) const {
    const auto v = readValue(section, key);
    if (!v)
        return def;
    return parseIniInteger(*v).value_or(def);
}

int IniReader::read(const IntKey& k) const {
    return boundedValue(k, readValue(k.section, k.key));
}

std::u16string IniReader::read(const StringKey& k) const {
    return boundedValue(k, readValue(k.section, k.key));
}

bool IniReader::readBool(std::u16string_view section, std::u16string_view key, bool def) const {
    const auto v = readValue(section, key);
    if (!v)
        return def;
    const auto n = parseIniInteger(*v);
    // Text such as "yes" or "true" is no integer and therefore gives the default.
    return n ? *n != 0 : def;
}

Colour IniReader::readColour(std::u16string_view section, std::u16string_view key,
                             Colour def) const {
    const auto v = readValue(section, key);
    return v ? textToColour(*v, def) : def;
}

void IniSeen::note(std::u16string_view section, std::u16string_view key,
                   const std::optional<std::u16string>& value) {
    values_.emplace(seenKey(section, key), value);  // the first read is the one seen at start
}

std::optional<std::optional<std::u16string>> IniSeen::find(std::u16string_view section,
                                                           std::u16string_view key) const {
    const auto it = values_.find(seenKey(section, key));
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

IniSnapshot::IniSnapshot(const std::filesystem::path& path) {
    // A missing or unreadable file leaves the lines empty, so each read then reports its key as
    // missing.
    const auto bytes = readFileToEnd(path);
    if (bytes && bytes.value())
        lines_ = IniLines(linesOf(*bytes.value()));
}

std::optional<std::u16string> IniSnapshot::readValue(std::u16string_view section,
                                                     std::u16string_view key) const {
    auto value = lines_.find(section, key);
    // Misses are noted as well, which lets IniBatch tell a key that was missing from one that was
    // not asked for.
    seen_.note(section, key, value);
    return value;
}

void IniLines::index() const {
    if (indexed_)
        return;
    // A flag rather than a test for an empty map, so that a file without sections is walked only
    // once.
    indexed_ = true;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (auto s = sectionOf(lines_[i]))
            sections_.emplace(upperAsciiOnly(*s), i);  // the first of a name counts
    }
}

std::optional<std::u16string> IniLines::find(std::u16string_view section,
                                             std::u16string_view key) const {
    index();
    const auto it = sections_.find(upperAsciiOnly(section));
    if (it == sections_.end())
        return std::nullopt;
    // Stops at the next header of any name. If [A] appears twice, keys found only under the second
    // [A] are therefore missing.
    for (std::size_t j = it->second + 1; j < lines_.size() && !sectionOf(lines_[j]); ++j) {
        if (auto kl = keyLineOf(lines_[j]); kl && equalsIgnoreAsciiCase(kl->key, key))
            return unquote(kl->value);
    }
    return std::nullopt;
}

// Writes section, key and value just as given, so they must have passed badName and storedForm
// first. The index is built beforehand and kept in step with each inserted line, since it is not
// built again.
void IniLines::set(std::u16string_view section, std::u16string_view key,
                   std::u16string_view stored) {
    index();
    std::u16string line(key);
    line += u'=';
    line += stored;
    const auto it = sections_.find(upperAsciiOnly(section));
    if (it == sections_.end()) {
        std::u16string head = u"[";  // appended, not prefixed: gcc 12 misreads a prefix
        head.append(section).append(u"]");
        // Recorded before the header is pushed, when the line count equals the index the header
        // will get.
        sections_.emplace(upperAsciiOnly(section), lines_.size());
        lines_.push_back(std::move(head));
        lines_.push_back(std::move(line));
        return;
    }
    const std::size_t i = it->second;
    // Tracks the last line that is not blank, so that a new key goes before the empty lines
    // separating this section from the next.
    std::size_t lastContent = i;
    for (std::size_t j = i + 1; j < lines_.size() && !sectionOf(lines_[j]); ++j) {
        if (auto kl = keyLineOf(lines_[j]); kl && equalsIgnoreAsciiCase(kl->key, key)) {
            // Keep the spelling the file already uses for the key.
            line.replace(0, key.size(), kl->key);
            lines_[j] = std::move(line);
            return;
        }
        if (!trim(lines_[j]).empty())
            lastContent = j;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(lastContent + 1), std::move(line));
    // Headers below the insertion move down by one. With [A] at 0, "x=1" at 1, a blank at 2 and
    // [B] at 3, a new key goes in at 2 and [B] moves to 4.
    for (auto& [name, at] : sections_) {
        if (at > lastContent)
            ++at;
    }
}

Status IniFile::writeString(std::u16string_view section, std::u16string_view key,
                            std::u16string_view value) const {
    IniBatch batch;
    batch.set(section, key, std::u16string(value));
    return batch.commit(*this);
}

Status IniFile::writeInteger(std::u16string_view section, std::u16string_view key,
                             int value) const {
    return writeString(section, key, iniText(value));
}

Status IniFile::writeBool(std::u16string_view section, std::u16string_view key, bool value) const {
    return writeString(section, key, iniText(value));
}

Status IniFile::writeColour(std::u16string_view section, std::u16string_view key,
                            Colour value) const {
    return writeString(section, key, colourToText(value));
}

std::u16string iniText(int value) {
    // The text is only ASCII digits and perhaps a minus sign, so widening each char gives correct
    // UTF-16.
    const std::string s = std::to_string(value);
    return std::u16string(s.begin(), s.end());
}

std::u16string iniText(bool value) {
    return value ? u"1" : u"0";
}

void IniBatch::set(std::u16string_view section, std::u16string_view key, std::u16string value) {
    std::optional<std::u16string> bad = badName(section, key);
    if (!bad && hasLineBreak(value))
        bad = u"値に改行は入れられません";
    if (bad) {
        // Only the first error is kept; later bad entries are still skipped.
        if (!error_)
            error_ = Error{*bad};
        // A placeholder, so that setWhereMissing marks no other change.
        changes_.push_back({});
        return;
    }
    changes_.push_back({std::u16string(section), std::u16string(key), std::move(value), false});
}

std::optional<std::optional<std::u16string>> IniBatch::seen(std::u16string_view section,
                                                            std::u16string_view key) const {
    // Without recorded values everything counts as not read, so changed returns true and update
    // writes unconditionally.
    return seen_ == nullptr ? std::nullopt : seen_->find(section, key);
}

// Against the value used at start, which is the one read, not the one stored.
bool IniBatch::changed(const IntKey& k, int v) const {
    const auto was = seen(k.section, k.key);
    // Compares with the bounded value: if the file holds "100", hi is 72 under Nearest and v is
    // still 72, nothing has changed and the file keeps its "100".
    return !was || boundedValue(k, *was) != v;
}

bool IniBatch::changed(const BoolKey& k, bool v) const {
    const auto was = seen(k.section, k.key);
    if (!was)
        return true;
    // Follows the steps of readBool, so that missing or non-numeric text counts as the default
    // that was in use.
    bool before = k.def;
    if (*was) {
        if (const auto n = parseIniInteger(**was))
            before = *n != 0;
    }
    return before != v;
}

bool IniBatch::changed(const StringKey& k, std::u16string_view v) const {
    const auto was = seen(k.section, k.key);
    return !was || boundedValue(k, *was) != v;
}

bool IniBatch::changed(const ColourKey& k, Colour v) const {
    const auto was = seen(k.section, k.key);
    return !was || (*was ? textToColour(**was, k.def) : k.def) != v;
}

void IniBatch::append(const IniBatch& other) {
    // Order matters, as apply goes through the list from front to back: for the same key, a later
    // unconditional change replaces an earlier one, while a later one marked onlyWhereMissing
    // finds the key present and does nothing.
    changes_.insert(changes_.end(), other.changes_.begin(), other.changes_.end());
    if (!error_)
        error_ = other.error_;
}

Status IniBatch::commit(const IniFile& file) const {
    Status written;
    if (!changes_.empty())
        written = apply(file);
    // A Status holding an Error means failure. A failed write is reported ahead of a refused name
    // or value.
    if (written)
        return written;
    if (error_)
        return fileError(file.path(), error_->message);
    return std::nullopt;
}

// The read-modify-write of updateFileLocked, on the lines this process parsed last
// when the file still holds the bytes they came from.
Status IniBatch::apply(const IniFile& file) const {
    const std::filesystem::path& path = file.path();
    // Held until the function returns, so the read, the changes and the replacement form one step
    // for everyone who takes this lock.
    const SideFileLock lock(followLinks(path));
    const auto stamp = stampOf(path);
    auto now = readFileToEnd(path);
    if (!now) {
        // Not known to be wrong: a file we could not read is not replaced.
        return now.error();
    }
    std::unique_ptr<ParsedIni> parsed;
    {
        const std::lock_guard hold(parsedMutex);
        // Taking the lines out lets them be changed without holding the mutex. Meanwhile readers
        // find the slot empty and parse for themselves.
        parsed = std::move(parsedSlot);
    }
    if (!now.value()) {
        parsed = std::make_unique<ParsedIni>();
        // Hash and stamp keep their initial values until the file has been written below.
        parsed->path = path;
    } else if (!parsed || parsed->path != path || parsed->hash != hashOf(*now.value())) {
        parsed = parse(path, stamp, *now.value());
    }
    now.value().reset();  // a large file is not held twice
    IniLines& lines = parsed->lines;
    bool changed = !stamp;  // a file made anew is written even when empty
    for (const Change& c : changes_) {
        // The placeholder left by IniBatch::set for a refused entry.
        if (c.section.empty())
            continue;
        // Looks in the lines as already altered by earlier changes of this batch, not in the file
        // as it was read.
        const auto was = lines.find(c.section, c.key);
        // A missing key does not equal any value, not even an empty one, so an unconditional
        // change adds it.
        if (c.onlyWhereMissing ? was.has_value() : was == c.value)
            continue;
        lines.set(c.section, c.key, storedForm(c.value));
        changed = true;
    }
    // A change that leaves the file as it is writes nothing: a large settings file
    // costs no rewrite at a start that changes nothing.
    Status written;
    if (changed) {
        const std::string bytes = stringListFileBytes(lines.lines());
        written = writeFileAtomically(
            path, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        // The lines now stand for the new bytes. The fresh stamp is usually not settled yet, so
        // the next read may fetch the file again, but the equal hash spares it the parse.
        parsed->hash = hashOf(bytes);
        parsed->stamp = stampOf(path);
    }
    // After a failed write the lines hold changes the file lacks, so they are dropped and the slot
    // stays empty until a later read or write fills it.
    if (!written && parsed->stamp) {
        const std::lock_guard hold(parsedMutex);
        parsedSlot = std::move(parsed);
    }
    return written;
}

}  // namespace vorn
