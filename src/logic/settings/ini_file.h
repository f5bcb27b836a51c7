#pragma once
// The settings file: an INI file read and written one value at a time, without a
// cache. Every read parses the file as it is now; every write rewrites it whole
// (temporary file, then rename) in UTF-16 little-endian with mark FF FE and CR LF.
// Sections and keys are matched without regard to ASCII letter case; the first of
// duplicate sections or keys wins, as with the platform's profile functions.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/result.h"
#include "settings/colour_text.h"

namespace vorn {

// Typed keys: each setting is declared once with its section, name and default.
struct IntKey {
    const char16_t* section;
    const char16_t* key;
    int def;
};
struct BoolKey {
    const char16_t* section;
    const char16_t* key;
    bool def;
};
struct StringKey {
    const char16_t* section;
    const char16_t* key;
    const char16_t* def;
};
struct ColourKey {
    const char16_t* section;
    const char16_t* key;
    Colour def;
};

// Decimal with an optional sign, or hexadecimal after "0x", "0X" or "$" (up to eight
// digits, taken as a 32-bit pattern, so "$FFFFFFFF" is -1). Anything else, trailing
// text or a decimal outside 32 bits included, gives nullopt.
std::optional<std::int32_t> parseIniInteger(std::u16string_view text);

class IniFile {
  public:
    explicit IniFile(std::filesystem::path path) : path_(std::move(path)) {}

    const std::filesystem::path& path() const { return path_; }

    // A missing file becomes an empty UTF-16 file holding only FF FE, so that every
    // later write keeps that form. An existing file is left alone.
    Status createIfMissing() const;

    // The value as stored (blanks around it trimmed, one pair of enclosing quotes
    // removed); nullopt when the file, the section or the key is missing.
    std::optional<std::u16string> readValue(std::u16string_view section,
                                            std::u16string_view key) const;

    std::u16string readString(std::u16string_view section, std::u16string_view key,
                              std::u16string_view def) const;
    int readInteger(std::u16string_view section, std::u16string_view key, int def) const;
    // Any non-zero integer is true, 0 false, other text the default.
    bool readBool(std::u16string_view section, std::u16string_view key, bool def) const;
    Colour readColour(std::u16string_view section, std::u16string_view key, Colour def) const;

    // A value with a line break cannot be stored and is refused; so is a file that
    // exists but cannot be read, rather than being replaced by one key.
    Status writeString(std::u16string_view section, std::u16string_view key,
                       std::u16string_view value) const;
    Status writeInteger(std::u16string_view section, std::u16string_view key, int value) const;
    Status writeBool(std::u16string_view section, std::u16string_view key, bool value) const;
    Status writeColour(std::u16string_view section, std::u16string_view key, Colour value) const;

    int read(const IntKey& k) const { return readInteger(k.section, k.key, k.def); }
    bool read(const BoolKey& k) const { return readBool(k.section, k.key, k.def); }
    std::u16string read(const StringKey& k) const { return readString(k.section, k.key, k.def); }
    Colour read(const ColourKey& k) const { return readColour(k.section, k.key, k.def); }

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

}  // namespace vorn
