// The settings file: reading any bytes, value by value and parsed once, then writing a
// value into them and reading it back.

#include <iterator>

#include "fuzz_support.h"
#include "settings/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = vornfuzz::home().write("VornCsv.ini", vornfuzz::bytes(data, size));
    const vorn::IniFile ini(path);
    // The typed reads on the file parsed once. Each read of the file parses it whole
    // again, so the file is asked for each key once, in a section the input picks, and
    // must agree with the parsed copy.
    const vorn::IniSnapshot snapshot(path);
    const char16_t* const sections[] = {u"Setting", u"OlviFMText", u""};
    const char16_t* const keys[] = {u"FontSize", u"Index", u"Color", u""};
    for (std::size_t k = 0; k < std::size(keys); ++k) {
        const char16_t* section = sections[(k + (size > 0 ? data[0] : 0)) % std::size(sections)];
        if (ini.readValue(section, keys[k]) != snapshot.readValue(section, keys[k])) {
            vornfuzz::fail("the file and its parsed copy give different values");
        }
    }
    for (const char16_t* section : sections) {
        for (const char16_t* key : keys) {
            (void)snapshot.readInteger(section, key, 7);
            (void)snapshot.readBool(section, key, true);
            (void)snapshot.readColour(section, key, vorn::Colour{});
        }
    }
    (void)vorn::parseIniInteger(vornfuzz::units(data, size));

    if (ini.writeString(u"Fuzz", u"Key", u"value 1")) {
        vornfuzz::fail("writing a value failed");
    }
    if (ini.readString(u"fuzz", u"KEY", u"") != u"value 1") {
        vornfuzz::fail("a value written is not read back");
    }
    if (ini.writeInteger(u"Setting", u"FontSize", -12)) {
        vornfuzz::fail("writing an integer failed");
    }
    if (ini.readInteger(u"Setting", u"FontSize", 0) != -12 ||
        ini.readString(u"Fuzz", u"Key", u"") != u"value 1") {
        vornfuzz::fail("a second write lost a value");
    }
    return 0;
}
