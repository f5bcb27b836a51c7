#pragma once
// The settings file: an INI file read and written one value at a time, without a
// cache, or many at once (IniSnapshot, IniBatch). Every read parses the file as it is
// now; every write rewrites it whole under its lock (temporary file, then rename) in
// UTF-16 little-endian with mark FF FE and CR LF.
// Sections and keys are matched without regard to ASCII letter case; the first of
// duplicate sections or keys wins, as with the platform's profile functions.

#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "logic/common/result.h"
#include "logic/settings/colour_text.h"

namespace vorn {

// Typed keys: each setting is declared once with its section, name and default, and
// with the values its control can hold: the file is anyone's to edit, and a value no
// dialog offers (a font of 10000 points, a name of a megabyte) can freeze the window.
// A read gives a value within them.

// What a read makes of an integer beyond a bound.
enum class Beyond : std::uint8_t { Nearest, Default };

// When a key reaches the file (see SettingsWrites): in the viewer's one merged write at
// the end of its run, or at once, as the feature that owns it changes it.
enum class WriteWhen : std::uint8_t { AtClose, Now };

struct IntKey {
    const char16_t* section;
    const char16_t* key;
    int def;
    int lo = std::numeric_limits<int>::min();
    int hi = std::numeric_limits<int>::max();
    Beyond below = Beyond::Nearest;
    Beyond above = Beyond::Nearest;
    WriteWhen when = WriteWhen::AtClose;
};
struct BoolKey {
    const char16_t* section;
    const char16_t* key;
    bool def;
    WriteWhen when = WriteWhen::AtClose;
};
// The most a one-line text box holds.
inline constexpr std::size_t kLineEditMaxLength = 32767;

struct StringKey {
    const char16_t* section;
    const char16_t* key;
    const char16_t* def;
    std::size_t maxLength = kLineEditMaxLength;  // a longer value reads as the default
    WriteWhen when = WriteWhen::AtClose;
};
struct ColourKey {
    const char16_t* section;
    const char16_t* key;
    Colour def;
    WriteWhen when = WriteWhen::AtClose;
};

// Decimal with an optional sign, or hexadecimal after "0x", "0X" or "$" (up to eight
// digits, taken as a 32-bit pattern, so "$FFFFFFFF" is -1). Anything else, trailing
// text or a decimal outside 32 bits included, gives nullopt.
std::optional<std::int32_t> parseIniInteger(std::u16string_view text);

// The typed reads, on top of one way to find a stored value.
class IniReader {
  public:
    virtual ~IniReader() = default;

    // The value as stored (blanks around it trimmed, one pair of enclosing quotes
    // removed); nullopt when the file, the section or the key is missing.
    virtual std::optional<std::u16string> readValue(std::u16string_view section,
                                                    std::u16string_view key) const = 0;

    std::u16string readString(std::u16string_view section, std::u16string_view key,
                              std::u16string_view def) const;
    int readInteger(std::u16string_view section, std::u16string_view key, int def) const;
    // Any non-zero integer is true, 0 false, other text the default.
    bool readBool(std::u16string_view section, std::u16string_view key, bool def) const;
    Colour readColour(std::u16string_view section, std::u16string_view key, Colour def) const;

    // Within the key's bounds.
    int read(const IntKey& k) const;
    bool read(const BoolKey& k) const { return readBool(k.section, k.key, k.def); }
    std::u16string read(const StringKey& k) const;
    Colour read(const ColourKey& k) const { return readColour(k.section, k.key, k.def); }
};

// The values a viewer read at its start, as stored; a missing key is seen as missing.
class IniSeen {
  public:
    void note(std::u16string_view section, std::u16string_view key,
              const std::optional<std::u16string>& value);
    // nullopt: never read; an empty inner optional: read and missing.
    std::optional<std::optional<std::u16string>> find(std::u16string_view section,
                                                      std::u16string_view key) const;

  private:
    std::map<std::u16string, std::optional<std::u16string>> values_;
};

// The lines of a settings file, with an index of its sections so that a file of a
// million lines is not walked for each key.
class IniLines {
  public:
    IniLines() = default;
    explicit IniLines(std::vector<std::u16string> lines) : lines_(std::move(lines)) {}

    const std::vector<std::u16string>& lines() const { return lines_; }
    // As stored (blanks trimmed, one pair of quotes removed); nullopt when missing.
    std::optional<std::u16string> find(std::u16string_view section, std::u16string_view key) const;
    // `stored` as it goes into the file. A missing key joins the end of its section, a
    // missing section the end of the file.
    void set(std::u16string_view section, std::u16string_view key, std::u16string_view stored);

  private:
    void index() const;
    std::vector<std::u16string> lines_;
    // Line of the first section of each name (upper-cased), built on first use.
    mutable std::map<std::u16string, std::size_t> sections_;
    mutable bool indexed_ = false;
};

// The file parsed once, for a window that reads many keys in a row. Remembers what it
// was asked for (see IniBatch).
class IniSnapshot final : public IniReader {
  public:
    explicit IniSnapshot(const std::filesystem::path& path);
    std::optional<std::u16string> readValue(std::u16string_view section,
                                            std::u16string_view key) const override;
    IniSeen takeSeen() { return std::move(seen_); }

  private:
    IniLines lines_;
    mutable IniSeen seen_;
};

class IniFile final : public IniReader {
  public:
    explicit IniFile(std::filesystem::path path) : path_(std::move(path)) {}

    const std::filesystem::path& path() const { return path_; }

    // A missing file becomes an empty UTF-16 file holding only FF FE, so that every
    // later write keeps that form. An existing file is left alone.
    Status createIfMissing() const;

    // Reads the file as it is now.
    std::optional<std::u16string> readValue(std::u16string_view section,
                                            std::u16string_view key) const override;

    // Each write is one read-modify-write under the file's lock (see IniBatch). A value
    // with a line break cannot be stored and is refused; so is a file that exists but
    // cannot be read, rather than being replaced by one key.
    Status writeString(std::u16string_view section, std::u16string_view key,
                       std::u16string_view value) const;
    Status writeInteger(std::u16string_view section, std::u16string_view key, int value) const;
    Status writeBool(std::u16string_view section, std::u16string_view key, bool value) const;
    Status writeColour(std::u16string_view section, std::u16string_view key, Colour value) const;

    Status write(const IntKey& k, int value) const { return writeInteger(k.section, k.key, value); }
    Status write(const BoolKey& k, bool value) const { return writeBool(k.section, k.key, value); }
    Status write(const StringKey& k, std::u16string_view value) const {
        return writeString(k.section, k.key, value);
    }
    Status write(const ColourKey& k, Colour value) const {
        return writeColour(k.section, k.key, value);
    }

  private:
    std::filesystem::path path_;
};

std::u16string iniText(int value);
std::u16string iniText(bool value);

// Changes written together: one read of the file under its lock, every change applied
// to what it holds then, one write. Several viewers share the file, so a viewer writes
// back only what it changed: with the values it read at its start (`seen`), a value
// still equal to the one it used then (the default for a missing key) is written only
// where the file lacks the key, and a change another viewer made in between stands.
class IniBatch {
  public:
    explicit IniBatch(const IniSeen* seen = nullptr) : seen_(seen) {}

    // Written whatever was seen (a window's own bounds: the last one closed wins).
    void set(std::u16string_view section, std::u16string_view key, std::u16string value);
    void set(const IntKey& k, int v) { set(k.section, k.key, iniText(v)); }
    void set(const BoolKey& k, bool v) { set(k.section, k.key, iniText(v)); }
    void set(const StringKey& k, std::u16string_view v) {
        set(k.section, k.key, std::u16string(v));
    }
    void set(const ColourKey& k, Colour v) { set(k.section, k.key, colourToText(v)); }

    // Written when changed from the value used at start, else only where the file
    // lacks the key.
    template <class K, class V>
    void update(const K& k, const V& v) {
        if (changed(k, v))
            set(k, v);
        else
            setWhereMissing(k, v);
    }

    // Whether the value differs from the one used at start (true when nothing was seen).
    bool changed(const IntKey& k, int v) const;
    bool changed(const BoolKey& k, bool v) const;
    bool changed(const StringKey& k, std::u16string_view v) const;
    bool changed(const ColourKey& k, Colour v) const;

    // The changes of `other` after these.
    void append(const IniBatch& other);
    bool empty() const { return changes_.empty() && !error_; }

    // Nothing is written when there is nothing to change; a bad name or value is
    // skipped and reported after the rest is written.
    Status commit(const IniFile& file) const;

  private:
    struct Change {
        std::u16string section;
        std::u16string key;
        std::u16string value;
        bool onlyWhereMissing = false;
    };
    Status apply(const IniFile& file) const;
    template <class K, class V>
    void setWhereMissing(const K& k, const V& v) {
        set(k, v);
        changes_.back().onlyWhereMissing = true;
    }
    // Outer empty: never read; inner empty: read and missing.
    std::optional<std::optional<std::u16string>> seen(std::u16string_view section,
                                                      std::u16string_view key) const;
    const IniSeen* seen_;
    std::vector<Change> changes_;
    Status error_;
};

}  // namespace vorn
